/*
 * Holds a picture as row-major floats and turns it into files: JPEG and BMP through
 * stb_image_write from three bytes a pixel, and a cube DDS from 32-bit words made by argb. Colours
 * are clamped only in byte_of, so mix and scaled may leave 0..1 along the way.
 */
#include "picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <stb/stb_image_write.h>

#include "dds_format.h"

namespace water_data {

namespace {

// Clamps, then rounds: 0.5 gives 128, 1.2 gives 255 and -0.1 gives 0.
std::uint8_t byte_of(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

std::vector<std::uint8_t> rgb_bytes(const picture& p) {
    std::vector<std::uint8_t> bytes;
    // Rows go from the top, with three bytes per pixel in the order red, green, blue, the
    // interleaved layout both stb writers take with 3 components.
    bytes.reserve(static_cast<size_t>(p.width() * p.height() * 3));
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const rgb& c = p.at(x, y);
            bytes.push_back(byte_of(c.r));
            bytes.push_back(byte_of(c.g));
            bytes.push_back(byte_of(c.b));
        }
    return bytes;
}

}  // namespace

rgb mix(rgb a, rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
rgb scaled(rgb c, float factor) { return {c.r * factor, c.g * factor, c.b * factor}; }

picture::picture(int width, int height, rgb fill_color)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), fill_color) {}

// Clipping the loop bounds lets callers pass rectangles partly or wholly off the picture; an empty
// or inverted rectangle fills nothing.
void picture::fill(int x0, int y0, int x1, int y1, rgb color) {
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) at(x, y) = color;
}

picture picture::resized(int width, int height) const {
    picture out(width, height);
    // Nearest source pixel by integer division: halving 256 to 128 reads source x 0, 2, 4 and so
    // on, and x * width_ / width stays below width_.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.at(x, y) = at(x * width_ / width, y * height_ / height);
    return out;
}

std::vector<std::uint32_t> picture::argb() const {
    std::vector<std::uint32_t> out;
    out.reserve(pixels_.size());
    for (const rgb& c : pixels_)
        out.push_back(0xFF000000u | (std::uint32_t{byte_of(c.r)} << 16) | (std::uint32_t{byte_of(c.g)} << 8) | byte_of(c.b));
    return out;
}

bool picture::write_jpeg(const std::string& path, int quality) const {
    const auto bytes = rgb_bytes(*this);
    return stbi_write_jpg(path.c_str(), width_, height_, 3, bytes.data(), quality) != 0;
}

bool picture::write_bmp(const std::string& path) const {
    const auto bytes = rgb_bytes(*this);
    return stbi_write_bmp(path.c_str(), width_, height_, 3, bytes.data()) != 0;
}

bool write_dds_cube(const std::string& path, const std::vector<picture>& faces) {
    // The count check runs first, so an empty list returns false before front is read.
    if (faces.size() != 6) return false;
    const int edge = faces.front().width();
    for (const picture& f : faces)
        if (f.width() != edge || f.height() != edge) return false;

    dds::header head;
    head.flags = dds::flag_caps | dds::flag_height | dds::flag_width | dds::flag_pitch | dds::flag_pixel_format;
    head.width = head.height = static_cast<std::uint32_t>(edge);
    // The pitch is the bytes in one row, 4 per pixel: 512 at edge 128.
    head.pitch_or_linear_size = static_cast<std::uint32_t>(edge * 4);
    head.mip_map_count = 1;
    head.format.flags = dds::format_rgb | dds::format_alpha_pixels;
    head.format.rgb_bits = 32;
    head.format.red_mask = 0x00FF0000u;
    head.format.green_mask = 0x0000FF00u;
    head.format.blue_mask = 0x000000FFu;
    head.format.alpha_mask = 0xFF000000u;
    head.caps = dds::caps_texture | dds::caps_complex;
    head.caps2 = dds::caps2_cube_map | dds::caps2_all_faces;

    std::ofstream out(path, std::ios::binary);
    const std::uint32_t tag = dds::file_tag;
    out.write(reinterpret_cast<const char*>(&tag), sizeof tag);
    // The header struct is written as raw bytes, so its 124-byte layout, asserted in dds_format.h,
    // becomes the file's.
    out.write(reinterpret_cast<const char*>(&head), sizeof head);
    // 0xAARRGGBB words on a little-endian machine: the bytes blue, green, red, alpha.
    for (const picture& f : faces) {
        const std::vector<std::uint32_t> pixels = f.argb();
        // Faces follow one another in the given order, each as edge * edge words with no padding.
        out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * sizeof(std::uint32_t)));
    }
    // False if the open or any write failed.
    return static_cast<bool>(out);
}

}  // namespace water_data
