// The lists of a text .x file's meshes as the file gives them: vertices in their order,
// faces as indices into them, the material of each face, and where the frames put them.
// Assimp keeps none of this order (its meshes hold one vertex per face corner, split by
// material), so the .x loader reads these lists to put Assimp's vertices back in place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/math.h"

namespace host::detail {

struct x_mesh_lists {
    std::string name;
    std::vector<gfx::Vec3> positions;
    std::vector<std::vector<std::uint32_t>> faces;
    // One material index per face; empty when the mesh has no material list.
    std::vector<std::uint32_t> face_materials;
    std::uint32_t material_count = 0;  // 0: no material list
    bool has_normals = false;
    // From the mesh's coordinates to the file's: the frames it sits in, innermost first.
    gfx::Matrix transform = gfx::Matrix(1.0f);
};

// Whether `text` starts with the header of a text .x file; else *why says what it is.
bool is_text_x_file(std::string_view text, std::string* why);

// The meshes of a text .x file, in file order. False with the reason in *why when a list
// is malformed (a count without its entries, an index out of range, ...).
bool read_x_mesh_lists(std::string_view text, std::vector<x_mesh_lists>* meshes, std::string* why);

}  // namespace host::detail
