// Patterns: the 16 x 16 colour picture inside a marker, and the pattern files that hold one
// in its four orientations.
//
// A pattern file is text: four orientations, each three colour planes (blue, green, red),
// each 16 rows of 16 values 0..255, separated by blanks and line breaks. Orientation k is
// the upright picture turned a quarter counter-clockwise k times: what a detection samples
// when the picture's top-left corner is the marker's vertex (4 - k) % 4 (see ar/ar.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ar {

inline constexpr int pattern_side = 16;

// Row by row from the top, each cell blue, green, red.
struct pattern_picture {
    std::array<std::uint8_t, pattern_side * pattern_side * 3> bgr{};

    std::uint8_t& at(int row, int column, int channel) { return bgr[static_cast<size_t>((row * pattern_side + column) * 3 + channel)]; }
    std::uint8_t at(int row, int column, int channel) const {
        return bgr[static_cast<size_t>((row * pattern_side + column) * 3 + channel)];
    }
    bool operator==(const pattern_picture&) const = default;
};

using pattern_orientations = std::array<pattern_picture, 4>;

// The picture turned a quarter counter-clockwise.
pattern_picture turned_counter_clockwise(const pattern_picture& picture);
// Orientation 0 is the upright picture itself.
pattern_orientations orientations_of(const pattern_picture& upright);

// Reads a pattern file; false with the reason (naming the file) in `error`.
bool read_pattern_file(const std::string& path, pattern_orientations& out, std::string& error);
bool write_pattern_file(const std::string& path, const pattern_orientations& pattern, std::string& error);

// The upright pattern of the marker a picture shows: the largest dark square outline at
// `threshold`, read with its vertex nearest the picture's top-left corner as the pattern's
// top-left. `bgr` is width x height 24-bit pixels, rows `stride` bytes apart. False with the
// reason in `error` when the picture holds no marker.
bool pattern_from_picture(const std::uint8_t* bgr, int width, int height, int stride, int threshold,
                          pattern_picture& out, std::string& error);

}  // namespace ar
