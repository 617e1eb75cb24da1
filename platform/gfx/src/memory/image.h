// The pixels of one 2D image in memory: a texture level, an off-screen surface or the back
// buffer. Rows are padded well past their width, so code that ignores the lock's pitch
// reads and writes the wrong pixels instead of working by accident.
#pragma once

#include <cstddef>
#include <vector>

#include "gfx/types.h"

namespace gfx::memory {

// Row bytes rounded up to 64, plus 64.
constexpr int PaddedPitch(UINT rowBytes) { return static_cast<int>((rowBytes + 63) / 64 * 64 + 64); }

class Image {
public:
    Image(const SurfaceDesc& desc, bool lockable);

    const SurfaceDesc& Desc() const { return desc_; }
    int Pitch() const { return pitch_; }
    bool Locked() const { return locked_; }
    std::byte* Row(UINT y) { return bytes_.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch_); }
    const std::byte* Row(UINT y) const { return bytes_.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch_); }

    // ERR_INVALIDCALL when the image cannot be locked, is locked already or the rectangle
    // is empty or leaves the image. A null rectangle locks the whole image.
    HRESULT Lock(LockedRect* locked, const Rect* rect);
    HRESULT Unlock();

    // Fills the part of `area` inside the image with the colour, in the image's format.
    void Fill(const Rect& area, Color color);
    // Copies the pixels of an image of the same size and format.
    void CopyFrom(const Image& source);

private:
    SurfaceDesc desc_;
    int pitch_;
    bool lockable_;
    bool locked_ = false;
    std::vector<std::byte> bytes_;
};

}  // namespace gfx::memory
