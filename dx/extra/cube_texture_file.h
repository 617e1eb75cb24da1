// Cube textures read from DDS files: what the water object would have had from
// D3DXCreateCubeTextureFromFile. Only the uncompressed 32-bit colour layouts are read
// (A8R8G8B8 and X8R8G8B8), with all six faces and any number of levels; the texture is
// made in the managed pool with the file's levels.
#pragma once

#include <string>

#include "gfx/device.h"

namespace tavo_water {

// S_OK with *cube holding a reference of its own. E_FILE_NOT_FOUND for a file that cannot
// be opened; E_FAIL for one that is not such a DDS cube (*error says what, naming the
// file); ERR_INVALIDCALL for a null argument; else the device's failure. *cube is null on
// failure.
gfx::HRESULT load_cube_texture(gfx::Device* device, const std::string& path, gfx::Ref<gfx::CubeTexture>* cube, std::string* error);

}  // namespace tavo_water
