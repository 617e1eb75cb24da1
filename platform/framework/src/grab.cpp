#include "framework/grab.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace framework {

gfx::HRESULT GrabBackBuffer(gfx::Device* device, gfx::UINT width, gfx::UINT height, Image* image) {
    if (!device || !image) return gfx::E_POINTER;
    gfx::Ref<gfx::Surface> backBuffer;
    gfx::HRESULT hr = device->GetBackBuffer(&backBuffer);
    if (gfx::Failed(hr)) return hr;
    const gfx::SurfaceDesc desc = backBuffer->Desc();
    if (gfx::BytesPerPixel(desc.format) != 4) return gfx::ERR_WRONGTEXTUREFORMAT;

    gfx::Ref<gfx::Surface> copy;
    hr = device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, gfx::POOL_SYSTEMMEM, &copy);
    if (gfx::Failed(hr)) return hr;
    hr = device->GetRenderTargetData(backBuffer, copy);
    if (gfx::Failed(hr)) return hr;
    gfx::LockedRect locked;
    hr = copy->LockRect(&locked, nullptr, gfx::LOCK_READONLY);
    if (gfx::Failed(hr)) return hr;

    image->width = width;
    image->height = height;
    image->pixels.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    const bool opaque = desc.format == gfx::FMT_X8R8G8B8;
    const gfx::UINT rows = std::min(height, desc.height);
    const gfx::UINT columns = std::min(width, desc.width);
    for (gfx::UINT y = 0; y < rows; ++y) {
        const auto* src = static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
        std::uint32_t* dst = image->pixels.data() + static_cast<size_t>(y) * width;
        std::memcpy(dst, src, static_cast<size_t>(columns) * 4);
        if (opaque)
            for (gfx::UINT x = 0; x < columns; ++x) dst[x] |= 0xFF000000u;
    }
    return copy->UnlockRect();
}

bool WriteImageFile(const std::string& path, const Image& image, std::string* error) {
    if (image.width == 0 || image.height == 0 || image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        *error = "no picture to write";
        return false;
    }
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    int ok = 0;
    if (ext == ".png") {
        std::vector<std::uint8_t> rgba(image.pixels.size() * 4);
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            const std::uint32_t p = image.pixels[i];
            rgba[4 * i + 0] = static_cast<std::uint8_t>(p >> 16);
            rgba[4 * i + 1] = static_cast<std::uint8_t>(p >> 8);
            rgba[4 * i + 2] = static_cast<std::uint8_t>(p);
            rgba[4 * i + 3] = static_cast<std::uint8_t>(p >> 24);
        }
        ok = stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4);
    } else if (ext == ".bmp") {
        std::vector<std::uint8_t> rgb(image.pixels.size() * 3);
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            const std::uint32_t p = image.pixels[i];
            rgb[3 * i + 0] = static_cast<std::uint8_t>(p >> 16);
            rgb[3 * i + 1] = static_cast<std::uint8_t>(p >> 8);
            rgb[3 * i + 2] = static_cast<std::uint8_t>(p);
        }
        ok = stbi_write_bmp(path.c_str(), w, h, 3, rgb.data());
    } else {
        *error = "unknown picture type \"" + ext + "\" (.png or .bmp)";
        return false;
    }
    if (!ok) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace framework
