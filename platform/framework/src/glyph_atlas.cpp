/*
 * Rasterises a fixed character set of one FreeType face into grey coverage bitmaps and packs them
 * into one power-of-two image. Build does all the work once: it opens the face, renders each
 * character, places the bitmaps on shelves, copies them into the coverage image and records
 * ascender and line height. Find, LayoutText and MeasureText only read that result. LayoutText
 * turns pen positions and atlas rectangles into quads; MeasureText sums the same advances without
 * making quads.
 */
#include "glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>

#include "framework/utf8.h"

namespace framework {

namespace {

// The deleters let unique_ptr hand the library and face back to FreeType on every early return in
// Build; the face is declared after the library, so it is released first.
struct LibraryDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceDeleter {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

struct Bitmap {
    char32_t character;
    Glyph glyph;
    std::vector<std::uint8_t> pixels;  // width x height
};

// Printable ASCII 32 to 126 and Latin-1 160 to 255: 95 + 96 = 191 characters.
std::vector<char32_t> Charset() {
    std::vector<char32_t> set;
    for (char32_t c = 32; c < 127; ++c) set.push_back(c);
    for (char32_t c = 160; c < 256; ++c) set.push_back(c);
    return set;
}

// Smallest power of two not below v; 1 for v <= 1, e.g. 120 gives 128.
int RoundUpPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

}  // namespace

std::unique_ptr<GlyphAtlas> GlyphAtlas::Build(const FontFile& file, unsigned points, unsigned dpi, std::string* error) {
    if (file.path.empty()) {
        *error = "no font file";
        return nullptr;
    }
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        *error = "FreeType could not start";
        return nullptr;
    }
    Library library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), file.path.c_str(), file.index, &rawFace) != 0) {
        *error = "cannot open font file " + file.path;
        return nullptr;
    }
    Face face(rawFace);
    // The size is in 26.6 fixed point, 64 units a point, so 12 points becomes 768.
    if (FT_Set_Char_Size(face.get(), 0, static_cast<FT_F26Dot6>(points) * 64, dpi, dpi) != 0) {
        *error = "cannot size font " + file.path;
        return nullptr;
    }

    std::vector<Bitmap> bitmaps;
    for (char32_t c : Charset()) {
        const FT_UInt index = FT_Get_Char_Index(face.get(), c);
        if (index == 0 && c != ' ') continue;
        if (FT_Load_Glyph(face.get(), index, FT_LOAD_DEFAULT) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        if (file.embolden) FT_GlyphSlot_Embolden(slot);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
        Bitmap b;
        b.character = c;
        b.glyph.width = static_cast<int>(slot->bitmap.width);
        b.glyph.height = static_cast<int>(slot->bitmap.rows);
        b.glyph.left = slot->bitmap_left;
        b.glyph.top = slot->bitmap_top;
        // The advance is also 26.6; adding 32 before the shift rounds to the nearest pixel, e.g.
        // 600 gives 632 >> 6 = 9.
        b.glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        b.pixels.resize(static_cast<size_t>(b.glyph.width) * static_cast<size_t>(b.glyph.height));
        for (int row = 0; row < b.glyph.height; ++row) {
            // Rows are copied one by one because FreeType's pitch can be wider than the bitmap;
            // the kept pixels are packed at exactly width per row.
            const unsigned char* src = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(row) * slot->bitmap.pitch;
            std::copy_n(src, b.glyph.width, b.pixels.begin() + static_cast<std::ptrdiff_t>(row) * b.glyph.width);
        }
        bitmaps.push_back(std::move(b));
    }
    if (bitmaps.empty()) {
        *error = "no printable characters in " + file.path;
        return nullptr;
    }

    // Shelf packing, one pixel apart so that neighbours never bleed into each other.
    auto atlas = std::unique_ptr<GlyphAtlas>(new GlyphAtlas());
    const int lineGap = 1;
    int maxHeight = 0, area = 0;
    for (const Bitmap& b : bitmaps) {
        maxHeight = std::max(maxHeight, b.glyph.height);
        area += (b.glyph.width + lineGap) * (b.glyph.height + lineGap);
    }
    // The width aims a little over the square root of the padded area, at least 64: an area of
    // 10000 gives 120, rounded up to 128.
    int width = RoundUpPowerOfTwo(std::max(64, static_cast<int>(std::sqrt(static_cast<double>(area)) * 1.2)));
    int x = lineGap, y = lineGap, shelf = 0;
    for (Bitmap& b : bitmaps) {
        if (b.glyph.width == 0) continue;
        // A glyph that would run past the right edge starts a new shelf, below the tallest glyph
        // of the current one.
        if (x + b.glyph.width + lineGap > width) {
            x = lineGap;
            y += shelf + lineGap;
            shelf = 0;
        }
        b.glyph.x = x;
        b.glyph.y = y;
        x += b.glyph.width + lineGap;
        shelf = std::max(shelf, b.glyph.height);
    }
    atlas->width_ = width;
    // The height covers the last shelf and its gap, rounded up to a power of two as well.
    atlas->height_ = RoundUpPowerOfTwo(y + shelf + lineGap);
    atlas->coverage_.assign(static_cast<size_t>(atlas->width_) * static_cast<size_t>(atlas->height_), 0);
    for (const Bitmap& b : bitmaps) {
        for (int row = 0; row < b.glyph.height; ++row)
            std::copy_n(b.pixels.begin() + static_cast<std::ptrdiff_t>(row) * b.glyph.width, b.glyph.width,
                        atlas->coverage_.begin() + static_cast<std::ptrdiff_t>(b.glyph.y + row) * atlas->width_ + b.glyph.x);
        atlas->glyphs_[b.character] = b.glyph;
    }
    // Characters not in the atlas fall back to '?' when the face has it. Otherwise they get an
    // empty glyph with no size and no advance, which draws nothing and takes no room.
    atlas->missing_ = atlas->glyphs_.contains('?') ? atlas->glyphs_['?'] : Glyph{};
    atlas->ascender_ = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
    atlas->lineHeight_ = static_cast<int>((face->size->metrics.height + 32) >> 6);
    return atlas;
}

const Glyph& GlyphAtlas::Find(char32_t c) const {
    const auto it = glyphs_.find(c);
    return it == glyphs_.end() ? missing_ : it->second;
}

std::vector<TextQuad> LayoutText(const GlyphAtlas& atlas, float x, float y, std::string_view text) {
    std::vector<TextQuad> quads;
    const float w = static_cast<float>(atlas.Width());
    const float h = static_cast<float>(atlas.Height());
    // Glyphs sit on whole pixels so that each texel lands on one pixel.
    const int startX = static_cast<int>(std::lround(x));
    int penX = startX;
    // The baseline sits one ascender below the given top: with y = 10 and ascender 12 it is 22,
    // and a glyph with top 9 starts at row 13.
    int baseline = static_cast<int>(std::lround(y)) + atlas.Ascender();
    for (char32_t c : DecodeUtf8(text)) {
        if (c == '\n') {
            penX = startX;
            baseline += atlas.LineHeight();
            continue;
        }
        const Glyph& g = atlas.Find(c);
        // Blank glyphs make no quad but still move the pen.
        if (g.width > 0 && g.height > 0) {
            TextQuad q;
            q.x0 = static_cast<float>(penX + g.left);
            q.y0 = static_cast<float>(baseline - g.top);
            q.x1 = q.x0 + static_cast<float>(g.width);
            q.y1 = q.y0 + static_cast<float>(g.height);
            q.u0 = static_cast<float>(g.x) / w;
            q.v0 = static_cast<float>(g.y) / h;
            q.u1 = static_cast<float>(g.x + g.width) / w;
            q.v1 = static_cast<float>(g.y + g.height) / h;
            quads.push_back(q);
        }
        penX += g.advance;
    }
    return quads;
}

void MeasureText(const GlyphAtlas& atlas, std::string_view text, int* width, int* height) {
    // lines starts at 1, so empty text measures 0 wide and one line high, and a trailing newline
    // adds a line.
    int widest = 0, line = 0, lines = 1;
    for (char32_t c : DecodeUtf8(text)) {
        if (c == '\n') {
            ++lines;
            line = 0;
            continue;
        }
        line += atlas.Find(c).advance;
        widest = std::max(widest, line);
    }
    if (width) *width = widest;
    if (height) *height = lines * atlas.LineHeight();
}

}  // namespace framework
