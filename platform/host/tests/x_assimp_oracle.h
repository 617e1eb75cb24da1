// Assimp's reading of a text .x file, in the form the host's .x reader gives (see the .cpp).
#pragma once

#include <string>

#include "host/mesh_data.h"

namespace x_oracle {

// False, with the reason, when Assimp cannot read `text` or its meshes do not match the file.
bool read_with_assimp(const std::string& text, host::mesh_data* out, std::string* why);

}  // namespace x_oracle
