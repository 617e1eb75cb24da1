// The per-device cache behind load_texture, shared with the host's own picture scenes so
// a picture is decoded once per device whoever asks for it.
#pragma once

#include <string>

#include "gfx/device.h"

namespace host::detail {

// The texture for the picture file `file` (a file-system path) on `device`, read on first
// use; *out shares the cached object. E_FILE_NOT_FOUND when there is no such file, else
// read_picture_texture's result; *why says what went wrong. Says nothing itself.
gfx::HRESULT cached_texture(gfx::Device* device, const std::string& file, gfx::Ref<gfx::Texture>* out, std::string* why);

}  // namespace host::detail
