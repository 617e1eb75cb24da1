// Writes a surface's pixels as a 32-bit BMP file.
#pragma once

#include <string>

#include "gfx/device.h"

namespace gfx::example {

// `surface` is a lockable A8R8G8B8 or X8R8G8B8 surface; false when it cannot be read or the
// file cannot be written.
bool WriteBmp(Surface* surface, const std::string& path);

}  // namespace gfx::example
