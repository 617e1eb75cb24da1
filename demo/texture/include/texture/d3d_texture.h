// Pictures made into device textures: A8R8G8B8, one level, managed pool.
#pragma once

#include <string_view>

#include "gfx/device.h"
#include "texture/texture.h"

// A texture of the picture's size holding its pixels (alpha 255 for a picture without
// alpha). Throws CException "Unable to create D3D texture !" when the device refuses the
// texture, and a CException naming the step when it can't be filled.
gfx::Ref<gfx::Texture> CreateD3DTexture(gfx::Device& device, const Texture& image);

// LoadTexture, then CreateD3DTexture; the picture itself is not kept.
gfx::Ref<gfx::Texture> LoadD3DTexture(gfx::Device& device, std::string_view fileName);
