// The layout of a DDS file as far as this project reads and writes it: the file tag, the
// 124-byte header with its pixel format, and the flags that matter for an uncompressed
// cube texture. After the header come the faces in the order +x, -x, +y, -y, +z, -z, each
// with its levels, largest first, rows top to bottom, pixels as their bit masks say
// (for 32-bit colour: the bytes blue, green, red, alpha).
#pragma once

#include <cstdint>

namespace dds {

inline constexpr std::uint32_t file_tag = 0x20534444;  // "DDS " read as a little-endian word

struct pixel_format {
    std::uint32_t size = 32;
    std::uint32_t flags = 0;
    std::uint32_t four_cc = 0;
    std::uint32_t rgb_bits = 0;
    std::uint32_t red_mask = 0;
    std::uint32_t green_mask = 0;
    std::uint32_t blue_mask = 0;
    std::uint32_t alpha_mask = 0;
};

struct header {
    std::uint32_t size = 124;
    std::uint32_t flags = 0;
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    std::uint32_t pitch_or_linear_size = 0;
    std::uint32_t depth = 0;
    std::uint32_t mip_map_count = 0;
    std::uint32_t reserved1[11] = {};
    pixel_format format;
    std::uint32_t caps = 0;
    std::uint32_t caps2 = 0;
    std::uint32_t caps3 = 0;
    std::uint32_t caps4 = 0;
    std::uint32_t reserved2 = 0;
};
static_assert(sizeof(pixel_format) == 32 && sizeof(header) == 124);

// header.flags
inline constexpr std::uint32_t flag_caps = 0x1;
inline constexpr std::uint32_t flag_height = 0x2;
inline constexpr std::uint32_t flag_width = 0x4;
inline constexpr std::uint32_t flag_pitch = 0x8;
inline constexpr std::uint32_t flag_pixel_format = 0x1000;
inline constexpr std::uint32_t flag_mip_map_count = 0x20000;
// pixel_format.flags
inline constexpr std::uint32_t format_alpha_pixels = 0x1;
inline constexpr std::uint32_t format_four_cc = 0x4;
inline constexpr std::uint32_t format_rgb = 0x40;
// header.caps and caps2
inline constexpr std::uint32_t caps_complex = 0x8;
inline constexpr std::uint32_t caps_texture = 0x1000;
inline constexpr std::uint32_t caps2_cube_map = 0x200;
inline constexpr std::uint32_t caps2_all_faces = 0xFC00;  // +x, -x, +y, -y, +z, -z

}  // namespace dds
