#include "picture_file.h"

#include <stb_image.h>

#include <cstdint>
#include <memory>

namespace host::detail {

namespace {

struct stb_pixels {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

}  // namespace

gfx::HRESULT read_picture_texture(gfx::Device* device, const std::string& file, gfx::Ref<gfx::Texture>* out, std::string* why) {
    int w = 0, h = 0, channels = 0;
    const std::unique_ptr<stbi_uc, stb_pixels> rgba(stbi_load(file.c_str(), &w, &h, &channels, 4));
    if (!rgba) {
        *why = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
        return gfx::E_FAIL;
    }
    gfx::Ref<gfx::Texture> texture;
    if (const gfx::HRESULT hr = device->CreateTexture(static_cast<gfx::UINT>(w), static_cast<gfx::UINT>(h), 1, 0, gfx::FMT_A8R8G8B8,
                                                      gfx::POOL_MANAGED, &texture);
        gfx::Failed(hr)) {
        *why = "the device makes no texture of " + std::to_string(w) + " x " + std::to_string(h);
        return hr;
    }
    gfx::LockedRect locked;
    if (const gfx::HRESULT hr = texture->LockRect(0, &locked, nullptr, 0); gfx::Failed(hr)) {
        *why = "the texture does not lock";
        return hr;
    }
    for (int y = 0; y < h; ++y) {
        const stbi_uc* from = rgba.get() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        auto* to = static_cast<std::uint8_t*>(locked.pBits) + static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch);
        for (int x = 0; x < w; ++x) {  // red green blue alpha -> blue green red alpha
            to[4 * x + 0] = from[4 * x + 2];
            to[4 * x + 1] = from[4 * x + 1];
            to[4 * x + 2] = from[4 * x + 0];
            to[4 * x + 3] = from[4 * x + 3];
        }
    }
    if (const gfx::HRESULT hr = texture->UnlockRect(0); gfx::Failed(hr)) {
        *why = "the texture does not unlock";
        return hr;
    }
    *out = std::move(texture);
    return gfx::S_OK;
}

}  // namespace host::detail
