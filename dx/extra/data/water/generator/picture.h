// A small picture to draw the water's data into, and the files it is written as.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace water_data {

struct rgb {
    float r = 0, g = 0, b = 0;  // 0..1
};

rgb mix(rgb a, rgb b, float t);
rgb scaled(rgb c, float factor);

class picture {
public:
    picture(int width, int height, rgb fill = {});
    int width() const { return width_; }
    int height() const { return height_; }
    rgb& at(int x, int y) { return pixels_[static_cast<size_t>(y * width_ + x)]; }
    const rgb& at(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }

    // Fills [x0, x1) x [y0, y1), clipped to the picture.
    void fill(int x0, int y0, int x1, int y1, rgb color);
    // The nearest pixel of `source` for each pixel of a picture `width` x `height`.
    picture resized(int width, int height) const;
    // 0xAARRGGBB, opaque, row by row from the top.
    std::vector<std::uint32_t> argb() const;

    bool write_jpeg(const std::string& path, int quality) const;
    bool write_bmp(const std::string& path) const;

private:
    int width_, height_;
    std::vector<rgb> pixels_;
};

// Six square faces of one size, in the order +x, -x, +y, -y, +z, -z, as an uncompressed
// A8R8G8B8 DDS cube texture of one level.
bool write_dds_cube(const std::string& path, const std::vector<picture>& faces);

}  // namespace water_data
