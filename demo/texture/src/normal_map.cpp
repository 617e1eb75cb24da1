// Texture::MakeNormalMap: the pixels' gray levels read as a height field.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "texture/c_exception.h"
#include "texture/texture.h"

namespace {

// One normal component (-1..1) as a byte: 0 maps to 128, 1 to 255.
unsigned char EncodeComponent(double n) {
    if (std::isnan(n)) n = 0.0;  // an infinite slope over an infinite length
    const double v = std::clamp(n * 127.0 + 128.0, 0.0, 255.0);
    return static_cast<unsigned char>(v);
}

}  // namespace

void Texture::MakeNormalMap(double scale) {
    RequirePixels("MakeNormalMap");
    if (!std::isfinite(scale)) throw CException("MakeNormalMap: the scale must be a finite number");
    const std::size_t total = ByteSize();
    if (total == 0) return;
    const std::size_t c = static_cast<std::size_t>(BytesPerPixel());
    const std::size_t w = static_cast<std::size_t>(width());
    const std::size_t h = static_cast<std::size_t>(height());
    const unsigned char* bytes = data();

    // Mean of the three bytes from i on, every index wrapping around the buffer: the last
    // pixel's right neighbour is the first pixel of the next row, the last row's lower
    // neighbour is in the first row.
    auto gray = [&](std::size_t i) {
        return (bytes[i % total] + bytes[(i + 1) % total] + bytes[(i + 2) % total]) / 3.0;
    };

    std::vector<unsigned char> result(total);
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t p = (y * w + x) * c;
            const double h0 = gray(p);
            const double h1 = gray((y * w + x + 1) * c);
            const double h2 = gray(((y + 1) * w + x) * c);
            // (1, 0, (h0 - h1) s / 255) x (0, 1, (h0 - h2) s / 255)
            const double nx = (h1 - h0) * scale / 255.0;
            const double ny = (h2 - h0) * scale / 255.0;
            const double length = std::hypot(nx, ny, 1.0);
            result[p + 0] = EncodeComponent(nx / length);
            result[p + 1] = EncodeComponent(ny / length);
            result[p + 2] = EncodeComponent(1.0 / length);
            if (c == 4) result[p + 3] = bytes[p + 3];
        }
    }
    TakePixels(width(), height(), hasAlpha(), std::move(result));
}
