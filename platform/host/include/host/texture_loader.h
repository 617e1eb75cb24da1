// Textures from picture files named by host paths, one cache per device: what a plug-in
// would have had from D3DXCreateTextureFromFile.
//
// The path goes through the host's mapping (loc: drive letters, backslashes, "file:",
// letter case). The picture (BMP, JPEG, PNG, TGA, GIF, PSD, HDR, PNM, as stb_image reads
// them) becomes a managed A8R8G8B8 texture of one level, as large as the picture, row 0
// at the top. A file is read once per device: the same device and the same file give the
// same texture object until release_textures.
#pragma once

#include "gfx/device.h"
#include "host/export.h"

namespace host {

// The texture for the picture at `host_path` on `device`; *out holds a reference of its
// own. E_FILE_NOT_FOUND for a missing file, E_INVALIDARG for a path the host refuses
// (one that climbs out of the data root), E_FAIL for a file that is not a picture
// stb_image reads, ERR_INVALIDCALL for a null argument, or the device's failure. Every
// failure is said in one line on standard error, naming the path.
TAVO_HOST_API gfx::HRESULT load_texture(gfx::Device* device, const char* host_path, gfx::Ref<gfx::Texture>* out);

// Lets go of the cache's references to `device`'s textures; call it before the device
// goes away (the presenter does, in detach). Textures still held elsewhere live on. Then
// tells the listeners of host/device_release.h that the device is let go of.
TAVO_HOST_API void release_textures(gfx::Device* device);

}  // namespace host
