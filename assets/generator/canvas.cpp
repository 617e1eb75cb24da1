#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "texture/lib_texture.h"

namespace assets {

namespace {

unsigned char ToByte(double value) { return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 255.0))); }

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

std::size_t Canvas::Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

void Canvas::Save(const std::string& path) const {
    // SaveTexture writes the rows in memory order under TGA's bottom-up origin. Handing it
    // the bottom row first makes the file a standard upright TGA, which the reader (it flips
    // bottom-up files) turns back into the top-first rows drawn here.
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
    std::vector<unsigned char> bytes(rowBytes * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        unsigned char* row = bytes.data() + static_cast<std::size_t>(height_ - 1 - y) * rowBytes;
        for (int x = 0; x < width_; ++x) {
            const Rgb& c = At(x, y);
            row[3 * x + 0] = ToByte(c.r);
            row[3 * x + 1] = ToByte(c.g);
            row[3 * x + 2] = ToByte(c.b);
        }
    }
    const Texture bottomUp(path, width_, height_, false, bytes.data());
    SaveTexture(path, bottomUp);
}

}  // namespace assets
