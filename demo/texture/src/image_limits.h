// What the readers accept: sizes, before they allocate anything, and the work a JPEG may
// ask of its decoder.
#pragma once

#include <chrono>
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

// Scans of a progressive JPEG. Every scan is a pass over the whole picture however few bytes
// it takes in the file, so a file of a few hundred kilobytes can hold thousands of scans and
// keep its reader busy for a minute. Encoders write a handful: libjpeg's own progressions
// have at most 18 (four components), other encoders' fewer than this.
inline constexpr int kOrdinaryJpegScans = 32;
// A file with more scans than the ordinary is legal but suspect: counted from the start of
// its decoding, it is refused once it has taken this long. (Ordinary files get no time
// limit: the largest picture the limits above allow takes seconds on a slow machine.)
inline constexpr std::chrono::milliseconds kMaxSuspectJpegDecodeTime{500};
// Whatever the time, a file is refused at its scan after this many. No encoder writes it,
// and at the largest picture allowed it is still only a few seconds of work.
inline constexpr int kMaxJpegScans = 256;
