// Glyphs of a font face rasterised once into one coverage image, and text laid out
// with them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/font_file.h"

namespace framework {

struct Glyph {
    int x = 0, y = 0;           // top left in the atlas
    int width = 0, height = 0;  // of the bitmap; 0 for blank characters
    int left = 0;               // from the pen position to the bitmap's left column
    int top = 0;                // from the baseline up to the bitmap's top row
    int advance = 0;            // pen movement, whole pixels
};

class GlyphAtlas {
public:
    // Printable ASCII and Latin-1 at `points` size and `dpi`. Null with a reason on failure.
    static std::unique_ptr<GlyphAtlas> Build(const FontFile& file, unsigned points, unsigned dpi, std::string* error);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Coverage 0..255, row by row from the top.
    const std::vector<std::uint8_t>& Coverage() const { return coverage_; }
    std::uint8_t CoverageAt(int x, int y) const { return coverage_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]; }
    // The glyph of a character; characters the atlas lacks get the one of '?'.
    const Glyph& Find(char32_t c) const;
    int Ascender() const { return ascender_; }
    int LineHeight() const { return lineHeight_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> coverage_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    Glyph missing_;
    int ascender_ = 0, lineHeight_ = 0;
};

// One character's rectangle on the screen (whole pixels) and in the atlas (0..1).
struct TextQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

// Quads of UTF-8 text whose first line's top left is at (x, y); '\n' starts the next line
// at x, one line height lower.
std::vector<TextQuad> LayoutText(const GlyphAtlas& atlas, float x, float y, std::string_view text);
// Width of the widest line and height of all lines.
void MeasureText(const GlyphAtlas& atlas, std::string_view text, int* width, int* height);

}  // namespace framework
