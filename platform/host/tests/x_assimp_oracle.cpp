// The .x reader's oracle in the tests: Assimp's reading of a text .x file, its
// corner-per-face meshes matched back to the file's own vertex order (as the host read .x
// files before it had a reader of its own). Assimp 5.2's .x importer hands out one vertex per
// face corner and one aiMesh per material used; aiProcess_ConvertToLeftHanded undoes its
// conversion to right-handed coordinates, and each aiMesh keeps the file's faces of its
// material in file order, corners in file order. Only for valid files: Assimp trusts what it
// reads.
#include "x_assimp_oracle.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "loaders/x_file_lists.h"

namespace x_oracle {

namespace {


using host::detail::x_mesh_lists;
using host::mesh_data;

gfx::Vec3 vec(const aiVector3D& v) { return {v.x, v.y, v.z}; }
gfx::Vector3 vector3(const gfx::Vec3& v) { return {v.x, v.y, v.z}; }

bool near(const gfx::Vec3& a, const gfx::Vec3& b) {
    const float scale = std::max(1.0f, std::max(std::abs(b.x), std::max(std::abs(b.y), std::abs(b.z))));
    return glm::all(glm::lessThanEqual(glm::abs(a - b), gfx::Vec3(1e-4f * scale)));
}

// The file's faces of material `group`, in file order.
std::vector<std::uint32_t> faces_of(const x_mesh_lists& lists, std::uint32_t group) {
    std::vector<std::uint32_t> faces;
    for (std::uint32_t f = 0; f < lists.faces.size(); ++f)
        if ((lists.face_materials.empty() ? 0 : lists.face_materials[f]) == group) faces.push_back(f);
    return faces;
}

// Whether Assimp's `part` holds exactly `faces` of the file's mesh, corner by corner.
bool holds(const aiMesh& part, const x_mesh_lists& lists, const std::vector<std::uint32_t>& faces) {
    if (part.mNumFaces != faces.size() || !part.mVertices) return false;
    for (std::size_t k = 0; k < faces.size(); ++k) {
        const aiFace& face = part.mFaces[k];
        const std::vector<std::uint32_t>& corners = lists.faces[faces[k]];
        if (face.mNumIndices != corners.size()) return false;
        for (std::size_t c = 0; c < corners.size(); ++c)
            if (face.mIndices[c] >= part.mNumVertices || !near(vec(part.mVertices[face.mIndices[c]]), lists.positions[corners[c]])) return false;
    }
    return true;
}

struct gathered {
    std::vector<gfx::Vec3> normal_sums;
    std::vector<bool> has_uv;
};

// Normals and texture coordinates of Assimp's corners onto the file's vertices (offset by
// `first` in *out).
void gather(const aiMesh& part, const x_mesh_lists& lists, const std::vector<std::uint32_t>& faces, std::size_t first, mesh_data* out,
            gathered* g) {
    for (std::size_t k = 0; k < faces.size(); ++k) {
        const aiFace& face = part.mFaces[k];
        const std::vector<std::uint32_t>& corners = lists.faces[faces[k]];
        for (std::size_t c = 0; c < corners.size(); ++c) {
            const unsigned from = face.mIndices[c];
            const std::size_t to = first + corners[c];
            if (lists.has_normals && part.mNormals) g->normal_sums[to] += vec(part.mNormals[from]);
            if (part.mTextureCoords[0] && !g->has_uv[to]) {
                out->vertices[to].u = part.mTextureCoords[0][from].x;
                out->vertices[to].v = part.mTextureCoords[0][from].y;
                g->has_uv[to] = true;
            }
        }
    }
}

bool fail(std::string* why, const std::string& reason, mesh_data* out) {
    out->clear();
    *why = reason;
    return false;
}

}  // namespace

bool read_with_assimp(const std::string& text, mesh_data* out, std::string* why) {
    out->clear();
    std::vector<x_mesh_lists> meshes;
    if (!host::detail::read_x_mesh_lists(text, &meshes, why)) return fail(why, *why, out);
    if (meshes.empty()) return fail(why, "the file holds no mesh", out);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(text.data(), text.size(), aiProcess_ConvertToLeftHanded, "x");
    if (!scene) return fail(why, std::string("Assimp: ") + importer.GetErrorString(), out);

    std::vector<bool> claimed(scene->mNumMeshes, false);
    gathered g;
    std::uint32_t first_attribute = 0;
    for (const x_mesh_lists& lists : meshes) {
        const std::size_t first = out->vertices.size();
        out->vertices.resize(first + lists.positions.size());
        g.normal_sums.resize(out->vertices.size(), gfx::Vec3(0.0f));
        g.has_uv.resize(out->vertices.size(), false);

        const std::uint32_t groups = std::max<std::uint32_t>(static_cast<std::uint32_t>(lists.materials.size()), 1);
        for (std::uint32_t group = 0; group < groups; ++group) {
            const std::vector<std::uint32_t> faces = faces_of(lists, group);
            if (faces.empty()) continue;  // Assimp makes no mesh of an unused material
            std::size_t part = 0;
            while (part < scene->mNumMeshes && (claimed[part] || !holds(*scene->mMeshes[part], lists, faces))) ++part;
            if (part == scene->mNumMeshes)
                return fail(why, "Assimp's meshes do not match the file's lists of " + (lists.name.empty() ? "a mesh" : "the mesh " + lists.name),
                            out);
            claimed[part] = true;
            gather(*scene->mMeshes[part], lists, faces, first, out, &g);
        }

        // The file's positions, where the frames put them; triangles as fans of the faces.
        const gfx::Matrix normal_transform = gfx::MatrixTranspose(gfx::MatrixInverse(lists.transform));
        for (std::size_t v = 0; v < lists.positions.size(); ++v)
            out->vertices[first + v].position = vector3(gfx::Vec3TransformCoord(lists.positions[v], lists.transform));
        for (std::size_t f = 0; f < lists.faces.size(); ++f) {
            const std::vector<std::uint32_t>& corners = lists.faces[f];
            const std::uint32_t attribute = first_attribute + (lists.face_materials.empty() ? 0 : lists.face_materials[f]);
            for (std::size_t c = 1; c + 1 < corners.size(); ++c) {
                const std::uint32_t triangle[3] = {corners[0], corners[c], corners[c + 1]};
                for (const std::uint32_t index : triangle) out->indices.push_back(static_cast<std::uint32_t>(first + index));
                out->attributes.push_back(attribute);
                if (!lists.has_normals) {  // area-weighted face normals, clockwise fronts
                    const auto at = [&](std::uint32_t i) { return gfx::Vec3TransformCoord(lists.positions[i], lists.transform); };
                    const gfx::Vec3 p0 = at(triangle[0]);
                    const gfx::Vec3 n = glm::cross(at(triangle[1]) - p0, at(triangle[2]) - p0);
                    for (const std::uint32_t index : triangle) g.normal_sums[first + index] += n;
                }
            }
        }
        for (std::size_t v = 0; v < lists.positions.size(); ++v) {
            gfx::Vec3 n = g.normal_sums[first + v];
            if (lists.has_normals) n = gfx::Vec3TransformNormal(n, normal_transform);
            const float length = glm::length(n);
            out->vertices[first + v].normal = vector3(length > 0 ? n / length : gfx::Vec3(0.0f));
        }
        first_attribute += groups;
    }
    return true;
}

}  // namespace x_oracle
