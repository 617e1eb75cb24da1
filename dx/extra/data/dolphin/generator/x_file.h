// Writing a mesh as a text DirectX .x file: its vertices in order, its triangles, one
// normal and one pair of texture coordinates per vertex.
#pragma once

#include <string>

#include "mesh_geometry.h"

namespace dolphin_data {

// False when the file cannot be written.
bool write_x_file(const mesh& m, const std::string& name, const std::string& path);

}  // namespace dolphin_data
