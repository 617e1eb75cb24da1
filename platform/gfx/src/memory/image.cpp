/*
 * Holds one image's pixels in a padded byte buffer, with lock, unlock, rectangle fill and
 * whole-image copy over it. Lock hands out a pointer into the buffer and sets a flag that Unlock
 * clears. Fill and CopyFrom write through Row without looking at that flag, so their callers test
 * Locked first. Encode packs a 0xAARRGGBB colour into the image format's bytes for Fill.
 */
#include "image.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace gfx::memory {
namespace {

// The bytes of one pixel of `color` (0xAARRGGBB) in a colour format, little-endian.
std::array<std::byte, 4> Encode(Color color, Format format) {
    const DWORD a = color >> 24, r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    DWORD bits = color;
    switch (format) {
    // Channels are cut, not rounded. For example, 0xFF8040 gives r 31, g 16, b 8, which packs to
    // 0xFA08.
    case FMT_R5G6B5: bits = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3; break;
    case FMT_X1R5G5B5:
    // The top bit is set for alpha of 0x80 or more, in the X1 format as well.
    case FMT_A1R5G5B5: bits = (a >= 0x80 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3; break;
    // The weights add up to 256, so white gives 255 * 256 >> 8 = 255.
    case FMT_L8: bits = (r * 77 + g * 150 + b * 29) >> 8; break;
    // Other formats keep the colour's own bits, which little-endian puts in memory as B, G, R, A.
    default: break;
    }
    return {std::byte(bits & 0xFF), std::byte((bits >> 8) & 0xFF), std::byte((bits >> 16) & 0xFF),
            std::byte((bits >> 24) & 0xFF)};
}

}  // namespace

// For example, a 10-pixel-wide X8R8G8B8 image has 40 row bytes and a pitch of 128. The vector
// starts zero-filled.
Image::Image(const SurfaceDesc& desc, bool lockable)
    : desc_(desc),
      pitch_(PaddedPitch(desc.width * BytesPerPixel(desc.format))),
      lockable_(lockable),
      bytes_(static_cast<size_t>(pitch_) * desc.height) {}

HRESULT Image::Lock(LockedRect* locked, const Rect* rect) {
    // Only one lock at a time, and an image created unlockable always refuses.
    if (!locked || !lockable_ || locked_) return ERR_INVALIDCALL;
    Rect area{0, 0, static_cast<long>(desc_.width), static_cast<long>(desc_.height)};
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            rect->right > area.right || rect->bottom > area.bottom)
            return ERR_INVALIDCALL;
        area = *rect;
    }
    locked_ = true;
    locked->Pitch = pitch_;
    // Points at the rectangle's top-left pixel, and following rows lie one pitch apart.
    locked->pBits = Row(static_cast<UINT>(area.top)) + static_cast<size_t>(area.left) * BytesPerPixel(desc_.format);
    return S_OK;
}

HRESULT Image::Unlock() {
    if (!locked_) return ERR_INVALIDCALL;
    locked_ = false;
    return S_OK;
}

void Image::Fill(const Rect& area, Color color) {
    // The area is clipped to the image, so part of it off the image fills only the overlap.
    const long left = std::max(area.left, 0L), top = std::max(area.top, 0L);
    const long right = std::min(area.right, static_cast<long>(desc_.width));
    const long bottom = std::min(area.bottom, static_cast<long>(desc_.height));
    const UINT bpp = BytesPerPixel(desc_.format);
    const auto pixel = Encode(color, desc_.format);
    for (long y = top; y < bottom; ++y) {
        std::byte* row = Row(static_cast<UINT>(y));
        // Only the low bpp bytes of the encoded pixel are copied.
        for (long x = left; x < right; ++x) std::memcpy(row + static_cast<size_t>(x) * bpp, pixel.data(), bpp);
    }
}

void Image::CopyFrom(const Image& source) {
    // Copies width × bytes per pixel of each row, with no padding, using this image's size for
    // both images.
    const size_t rowBytes = static_cast<size_t>(desc_.width) * BytesPerPixel(desc_.format);
    for (UINT y = 0; y < desc_.height; ++y) std::memcpy(Row(y), source.Row(y), rowBytes);
}

}  // namespace gfx::memory
