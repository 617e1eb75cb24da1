#include "gfx/readback.h"

#include <algorithm>
#include <cstring>

namespace gfx {

// Only 4-byte formats are read. The target is copied into a system-memory surface, which is locked
// read-only, and its rows are copied into a width × height vector using the surface's pitch.
// Pixels beyond the surface stay opaque black (0xFF000000); surface pixels beyond width or height
// are left out. On any failure the temporary copy is released.
HRESULT ReadRenderTarget(Device& device, Surface& target, UINT width, UINT height, std::vector<std::uint32_t>& pixels) {
    const SurfaceDesc desc = target.Desc();
    if (BytesPerPixel(desc.format) != 4) return ERR_WRONGTEXTUREFORMAT;
    Ref<Surface> copy;
    HRESULT hr = device.CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, POOL_SYSTEMMEM, &copy);
    if (Failed(hr)) return hr;
    if (Failed(hr = device.GetRenderTargetData(&target, copy))) return hr;
    LockedRect locked;
    if (Failed(hr = copy->LockRect(&locked, nullptr, LOCK_READONLY))) return hr;

    pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
    const UINT rows = std::min(height, desc.height);
    const UINT columns = std::min(width, desc.width);
    const auto* source = static_cast<const std::uint8_t*>(locked.pBits);
    // An X8 format leaves alpha undefined; what it shows is opaque.
    const bool opaque = desc.format == FMT_X8R8G8B8;
    for (UINT y = 0; y < rows; ++y) {
        std::uint32_t* row = &pixels[static_cast<std::size_t>(y) * width];
        std::memcpy(row, source + static_cast<std::ptrdiff_t>(y) * locked.Pitch, columns * 4u);
        if (opaque)
            for (UINT x = 0; x < columns; ++x) row[x] |= 0xFF000000u;
    }
    return copy->UnlockRect();
}

// Reads the device's back buffer in the same way as a render target.
HRESULT ReadBackBuffer(Device& device, UINT width, UINT height, std::vector<std::uint32_t>& pixels) {
    Ref<Surface> back;
    const HRESULT hr = device.GetBackBuffer(&back);
    if (Failed(hr)) return hr;
    return ReadRenderTarget(device, *back, width, height, pixels);
}

}  // namespace gfx
