// Reading back what the application drew: the back buffer, before it is presented.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/device.h"

namespace framework {

// 32-bit pixels 0xAARRGGBB, row 0 at the top.
struct Image {
    gfx::UINT width = 0;
    gfx::UINT height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(gfx::UINT x, gfx::UINT y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The top-left width x height pixels of the back buffer (the client area). Parts outside
// the back buffer come out black.
gfx::HRESULT GrabBackBuffer(gfx::Device* device, gfx::UINT width, gfx::UINT height, Image* image);

// Writes a .png or a .bmp (24 bits) by the name's extension, whole or not at all: the file
// takes its name only once every byte is written and synced, so a full disk or an
// unwritable place leaves an older file of that name as it was. False with a reason naming
// the file on failure (errno is then that of the call that failed, or 0).
bool WriteImageFile(const std::string& path, const Image& image, std::string* error);

}  // namespace framework
