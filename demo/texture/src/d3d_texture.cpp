/*
 * Turns a library picture into a 32-bit device texture: CreateD3DTexture checks for pixels, asks
 * the device for a one-level managed A8R8G8B8 texture, locks its top level and copies the pixels
 * row by row, reordering the channels. LoadD3DTexture reads the file first and lets the picture go
 * once it is copied.
 */
#include "texture/d3d_texture.h"

#include <memory>

#include "texture/c_exception.h"
#include "texture/texture_files.h"

gfx::Ref<gfx::Texture> CreateD3DTexture(gfx::Device& device, const Texture& image) {
    const unsigned char* pixels = image.data();
    const int width = image.width();
    const int height = image.height();
    if (pixels == nullptr || width < 1 || height < 1) {
        throw CException("Unable to create D3D texture from \"" + image.name() + "\": it holds no pixels");
    }
    gfx::Ref<gfx::Texture> texture;
    const gfx::HRESULT created = device.CreateTexture(static_cast<gfx::UINT>(width), static_cast<gfx::UINT>(height), 1, 0,
                                                      gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &texture);
    if (gfx::Failed(created) || !texture) throw CException("Unable to create D3D texture !");

    gfx::LockedRect locked;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (gfx::Failed(texture->LockRect(0, &locked, nullptr, 0))) throw CException("Unable to lock D3D texture !");
    // A locked row narrower than width x 4 bytes would be overrun, so the lock is released before
    // throwing.
    if (locked.pBits == nullptr || locked.Pitch < static_cast<int>(rowBytes)) {
        texture->UnlockRect(0);
        throw CException("Unable to lock D3D texture !");
    }
    const std::size_t c = static_cast<std::size_t>(image.BytesPerPixel());
    const bool alpha = image.hasAlpha();
    auto* bits = static_cast<unsigned char*>(locked.pBits);
    for (int y = 0; y < height; ++y) {
        const unsigned char* source = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * c;
        // Destination rows step by Pitch, which may be wider than width x 4 with padding, while
        // source rows are packed.
        unsigned char* texel = bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(locked.Pitch);
        for (int x = 0; x < width; ++x, source += c, texel += 4) {
            // Bytes go out as B, G, R, A, the memory order of an A8R8G8B8 texel.
            texel[0] = source[2];
            texel[1] = source[1];
            texel[2] = source[0];
            // Pictures without alpha come out opaque.
            texel[3] = alpha ? source[3] : 255;
        }
    }
    if (gfx::Failed(texture->UnlockRect(0))) throw CException("Unable to unlock D3D texture !");
    return texture;
}

gfx::Ref<gfx::Texture> LoadD3DTexture(gfx::Device& device, std::string_view fileName) {
    const std::unique_ptr<Texture> image = LoadTexture(fileName);
    return CreateD3DTexture(device, *image);
}
