// A text .x file read once, as the file gives it: each mesh's vertices in their order, its
// faces as indices into them, its normals, texture coordinates, and the material of each
// face, its materials with their texture file names, and where the frames put it.
//
// Every count is checked against what the file can still hold before a list is made for it,
// and every index against the list it names; objects the reader does not need (skin weights,
// animations, vertex duplication lists, ...) are skipped by their braces. Frames nest at most
// max_frame_depth deep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/math.h"
#include "gfx/types.h"

namespace host::detail {

inline constexpr int max_frame_depth = 64;

struct x_material {
    gfx::Material material;  // the file's face colour as Diffuse, Power, Specular, Emissive
    std::string texture;     // TextureFilename, as the file writes it; empty for none
};

struct x_mesh_lists {
    std::string name;
    std::vector<gfx::Vec3> positions;
    std::vector<std::vector<std::uint32_t>> faces;
    // MeshNormals: the normals, and for each face the normal of each of its corners.
    std::vector<gfx::Vec3> normals;
    std::vector<std::vector<std::uint32_t>> normal_faces;
    // MeshTextureCoords: one (u, v) per vertex; empty when the mesh has none.
    std::vector<gfx::Vec2> texture_coords;
    // One material index per face; empty when the mesh has no material list.
    std::vector<std::uint32_t> face_materials;
    std::vector<x_material> materials;
    bool has_normals = false;
    // From the mesh's coordinates to the file's: the frames it sits in, innermost first.
    gfx::Matrix transform = gfx::Matrix(1.0f);
};

// Whether `text` starts with the header of a text .x file; else *why says what it is.
bool is_text_x_file(std::string_view text, std::string* why);

// The meshes of a text .x file, in file order. False with the reason in *why when the file
// is malformed (a count without its entries, an index out of range, ...).
bool read_x_mesh_lists(std::string_view text, std::vector<x_mesh_lists>* meshes, std::string* why);

}  // namespace host::detail
