// Reading a picture file into a texture, the one place the host decodes pictures.
#pragma once

#include <string>

#include "gfx/device.h"

namespace host::detail {

// The picture in `file` (a file-system path) as a managed A8R8G8B8 texture of one level
// on `device`, row 0 at the top. E_FAIL with stb_image's reason in *why for a file that is
// not a picture it reads; the device's result when the texture cannot be made or locked.
gfx::HRESULT read_picture_texture(gfx::Device* device, const std::string& file, gfx::Ref<gfx::Texture>* out, std::string* why);

}  // namespace host::detail
