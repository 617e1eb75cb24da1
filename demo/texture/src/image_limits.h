// Sizes the readers accept before they allocate anything.
#pragma once

#include <cstddef>

// Longest side of a picture. The demo's pictures are at most a few thousand pixels wide, and
// graphics hardware stops at 16384 per side; a header that claims more is corrupt. The cap
// also keeps width x height x 4 far from overflowing an int.
inline constexpr long long kMaxImageSide = 16384;

// Largest pixel buffer a reader allocates: 256 MiB, an 8192 x 8192 RGBA picture. A header
// is read before anything proves the file holds that many pixels (a JPEG can't be checked
// against its file length at all), so this bounds what a forged header can make us allocate.
inline constexpr std::size_t kMaxImageBytes = std::size_t{256} << 20;

// True when a width x height picture of bytesPerPixel-byte pixels is within both limits.
constexpr bool IsSaneImageSize(long long width, long long height, int bytesPerPixel) {
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return false;
    return static_cast<std::size_t>(width * height * bytesPerPixel) <= kMaxImageBytes;
}
