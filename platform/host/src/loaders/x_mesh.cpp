// .x meshes: the file read once by our own reader (x_file_lists), its lists turned into the
// device's vertices, triangles, subsets and materials.
#include "host/x_mesh.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "files/read_file.h"
#include "x_file_lists.h"
#include "logging/log.h"

namespace host {

namespace {

using detail::x_mesh_lists;

// A .x file larger than this is not a mesh a presentation draws.
constexpr std::size_t max_x_file_bytes = std::size_t{64} << 20;

gfx::Vector3 vector3(const gfx::Vec3& v) { return {v.x, v.y, v.z}; }

gfx::HRESULT fail(const char* file, const std::string& why, gfx::HRESULT hr, mesh_data* out) {
    out->clear();
    logging::Warning("load_x_mesh", std::string(file) + ": " + why);
    return hr;
}

// Appends one mesh of the file to *out, its attribute ids from `first_attribute`.
void append(const x_mesh_lists& lists, std::uint32_t first_attribute, mesh_data* out) {
    const std::size_t first = out->vertices.size();
    out->vertices.resize(first + lists.positions.size());
    std::vector<gfx::Vec3> normal_sums(lists.positions.size(), gfx::Vec3(0.0f));
    const auto at = [&](std::uint32_t i) { return gfx::Vec3TransformCoord(lists.positions[i], lists.transform); };

    for (std::size_t v = 0; v < lists.positions.size(); ++v) {
        mesh_vertex& vertex = out->vertices[first + v];
        vertex.position = vector3(at(static_cast<std::uint32_t>(v)));
        if (!lists.texture_coords.empty()) {
            vertex.u = lists.texture_coords[v].x;
            vertex.v = lists.texture_coords[v].y;
        }
    }
    for (std::size_t f = 0; f < lists.faces.size(); ++f) {
        const std::vector<std::uint32_t>& corners = lists.faces[f];
        const std::uint32_t attribute = first_attribute + (lists.face_materials.empty() ? 0 : lists.face_materials[f]);
        // The file's normal of each corner; where one vertex is given several, their sum.
        if (lists.has_normals) {
            for (std::size_t c = 0; c < corners.size(); ++c) normal_sums[corners[c]] += lists.normals[lists.normal_faces[f][c]];
        }
        // Polygons as fans, in the file's winding.
        for (std::size_t c = 1; c + 1 < corners.size(); ++c) {
            const std::uint32_t triangle[3] = {corners[0], corners[c], corners[c + 1]};
            for (const std::uint32_t index : triangle) out->indices.push_back(static_cast<std::uint32_t>(first + index));
            out->attributes.push_back(attribute);
            if (!lists.has_normals) {  // area-weighted face normals, clockwise fronts
                const gfx::Vec3 p0 = at(triangle[0]);
                const gfx::Vec3 n = glm::cross(at(triangle[1]) - p0, at(triangle[2]) - p0);
                for (const std::uint32_t index : triangle) normal_sums[index] += n;
            }
        }
    }
    const gfx::Matrix normal_transform = gfx::MatrixTranspose(gfx::MatrixInverse(lists.transform));
    for (std::size_t v = 0; v < lists.positions.size(); ++v) {
        gfx::Vec3 n = normal_sums[v];
        if (lists.has_normals) n = gfx::Vec3TransformNormal(n, normal_transform);
        const float length = glm::length(n);
        out->vertices[first + v].normal = vector3(length > 0 ? n / length : gfx::Vec3(0.0f));
    }
    // One material per attribute id: the list's, or a white one for a mesh without a list.
    if (lists.materials.empty()) {
        mesh_material white;
        white.material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        out->materials.push_back(white);
    }
    for (const detail::x_material& m : lists.materials) out->materials.push_back({m.material, m.texture});
}

}  // namespace

gfx::HRESULT load_x_mesh(const char* file_path, mesh_data* out) {
    if (!file_path || !out) {
        logging::Error("load_x_mesh", std::string(!file_path ? "the file name" : "the output") + " is null");
        return gfx::ERR_INVALIDCALL;
    }
    out->clear();
    const files::read_result file = files::read_data_file(file_path, max_x_file_bytes, "mesh file");
    if (!file.ok()) return fail(file_path, file.why, file.missing ? gfx::E_FILE_NOT_FOUND : gfx::E_FAIL, out);

    std::string why;
    std::vector<x_mesh_lists> meshes;
    if (!detail::read_x_mesh_lists(file.bytes, &meshes, &why)) return fail(file_path, why, gfx::E_FAIL, out);
    if (meshes.empty()) return fail(file_path, "the file holds no mesh", gfx::E_FAIL, out);
    std::uint32_t first_attribute = 0;
    for (const x_mesh_lists& lists : meshes) {
        append(lists, first_attribute, out);
        first_attribute += static_cast<std::uint32_t>(std::max<std::size_t>(lists.materials.size(), 1));
    }
    return gfx::S_OK;
}

}  // namespace host
