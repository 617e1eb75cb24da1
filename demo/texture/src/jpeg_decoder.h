// libjpeg behind a plain interface: decode a whole file into RGB pixels, every decoder
// error (and every warning about damage that spoils the picture) coming back as a message
// instead of ending the process. Files that ask too much work of the decoder (image_limits.h)
// are refused the same way.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct DecodedJpeg {
    int width = 0;
    int height = 0;
    int components = 0;   // as decoded: 3 (RGB, also for gray-scale) or 4 (CMYK)
    std::vector<unsigned char> rgb;  // width x height x 3, first row first
    // Damage the decoder read past without harm to the picture (stray bytes between
    // markers, say): libjpeg's first message about it, empty when none, and how many.
    std::string warning;
    int warnings = 0;
};

// Decodes the JPEG stream in `file`. `onSize` is called once the output size is known,
// before the scanlines are decoded. On failure returns false with the decoder's message in
// `error`.
bool DecodeJpeg(std::FILE* file, DecodedJpeg& out, std::string& error, const std::function<void(int, int)>& onSize);
