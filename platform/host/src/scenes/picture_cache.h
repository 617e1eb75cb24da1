// Pictures for the host's scenes: files read once per device (JPEG, PNG, BMP, TGA, ...)
// into managed A8R8G8B8 textures, through the same cache as load_texture.
#pragma once

#include <string>

#include "gfx/device.h"

namespace host::detail {

struct picture {
    gfx::Texture* texture = nullptr;  // null when the file cannot be read
    int width = 0;
    int height = 0;
};

// The picture in `file` on `device`, read on first use; the texture stays in the cache
// until release_textures(device). A file that cannot be read is said once on standard
// error and gives a null texture until release_pictures.
picture load_picture(gfx::Device* device, const std::string& file);
// Forgets the files that could not be read, so they are tried again (the device is going
// away; its textures go with release_textures).
void release_pictures();

// The file a picture name stands for: the host path mapped (loc); where that is not a
// file, the bare name in the data root's "media" folder; "" for a refused path.
std::string find_picture(const std::string& name);

}  // namespace host::detail
