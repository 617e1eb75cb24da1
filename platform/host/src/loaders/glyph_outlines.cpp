#include "glyph_outlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

namespace host::detail {

namespace {

struct library_closer {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct face_closer {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using library_handle = std::unique_ptr<FT_LibraryRec_, library_closer>;
using face_handle = std::unique_ptr<FT_FaceRec_, face_closer>;

// A curve is cut into pieces of equal parameter length, as many as keep the polygon within
// the deviation: a piece of parameter length h strays at most h^2 / 8 times the largest
// second derivative from its chord.
constexpr int max_pieces = 256;

int pieces_for(double second_derivative, double deviation) {
    const double n = std::ceil(std::sqrt(second_derivative / (8.0 * deviation)));
    return std::clamp(static_cast<int>(std::min(n, double{max_pieces})), 1, max_pieces);
}

// Receives FreeType's outline in font units and keeps it as flattened contours in ems.
struct flattener {
    text_outlines* out;
    glm::dvec2 origin;  // the pen, in font units
    double scale;       // ems per font unit
    double deviation;   // in ems
    glm::dvec2 last{};

    glm::dvec2 at(const FT_Vector* v) const { return (origin + glm::dvec2(static_cast<double>(v->x), static_cast<double>(v->y))) * scale; }

    void add(const glm::dvec2& p) {
        auto& contour = out->contours.back();
        if (contour.empty() || contour.back() != p) contour.push_back(p);
        last = p;
    }

    static flattener& of(void* user) { return *static_cast<flattener*>(user); }

    static int move_to(const FT_Vector* to, void* user) {
        flattener& f = of(user);
        f.finish_contour();
        f.out->contours.emplace_back();
        f.add(f.at(to));
        return 0;
    }
    static int line_to(const FT_Vector* to, void* user) {
        flattener& f = of(user);
        f.add(f.at(to));
        return 0;
    }
    static int conic_to(const FT_Vector* control, const FT_Vector* to, void* user) {
        flattener& f = of(user);
        const glm::dvec2 p0 = f.last, p1 = f.at(control), p2 = f.at(to);
        // B'' = 2 (p0 - 2 p1 + p2) everywhere.
        const int n = pieces_for(2.0 * glm::length(p0 - 2.0 * p1 + p2), f.deviation);
        for (int i = 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / n, s = 1.0 - t;
            f.add(i == n ? p2 : s * s * p0 + 2.0 * s * t * p1 + t * t * p2);
        }
        return 0;
    }
    static int cubic_to(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        flattener& f = of(user);
        const glm::dvec2 p0 = f.last, p1 = f.at(c1), p2 = f.at(c2), p3 = f.at(to);
        // B'' = 6 ((1 - t)(p0 - 2 p1 + p2) + t (p1 - 2 p2 + p3)), largest at an end.
        const double largest = 6.0 * std::max(glm::length(p0 - 2.0 * p1 + p2), glm::length(p1 - 2.0 * p2 + p3));
        const int n = pieces_for(largest, f.deviation);
        for (int i = 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / n, s = 1.0 - t;
            f.add(i == n ? p3 : s * s * s * p0 + 3.0 * s * s * t * p1 + 3.0 * s * t * t * p2 + t * t * t * p3);
        }
        return 0;
    }

    // The contour just read: its closing point (the same as its first) goes, and a contour
    // with no area left goes as well. Finishing a finished contour changes nothing.
    void finish_contour() {
        if (out->contours.empty()) return;
        auto& contour = out->contours.back();
        while (contour.size() > 1 && contour.back() == contour.front()) contour.pop_back();
        if (contour.size() < 3) out->contours.pop_back();
    }
};

}  // namespace

bool outline_text(const std::string& font, int index, const std::u32string& text, double deviation, text_outlines* out, std::string* why) {
    *out = {};
    FT_Library raw_library = nullptr;
    if (FT_Init_FreeType(&raw_library) != 0) {
        *why = "FreeType does not start";
        return false;
    }
    const library_handle library(raw_library);
    FT_Face raw_face = nullptr;
    if (FT_New_Face(library.get(), font.c_str(), index, &raw_face) != 0) {
        *why = "FreeType cannot load the font " + font;
        return false;
    }
    const face_handle face(raw_face);
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        *why = "the font " + font + " has no outlines";
        return false;
    }
    out->family = face->family_name ? face->family_name : "";
    const double scale = 1.0 / face->units_per_EM;
    flattener f{out, {}, scale, deviation > 0 ? deviation : scale};
    const FT_Outline_Funcs funcs{&flattener::move_to, &flattener::line_to, &flattener::conic_to, &flattener::cubic_to, 0, 0};
    const bool kerning = FT_HAS_KERNING(face);

    FT_UInt previous = 0;
    for (const char32_t c : text) {
        if (c == U'\n') {
            f.origin = {0.0, f.origin.y - face->height};
            previous = 0;
            continue;
        }
        if (c < U' ') continue;  // other control characters take no room
        const FT_UInt glyph = FT_Get_Char_Index(face.get(), c);
        if (kerning && previous && glyph) {
            FT_Vector delta{};
            if (FT_Get_Kerning(face.get(), previous, glyph, FT_KERNING_UNSCALED, &delta) == 0) f.origin.x += static_cast<double>(delta.x);
        }
        previous = glyph;
        if (FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (slot->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) out->even_odd = true;
            const std::size_t start = out->contours.size();
            FT_Outline_Decompose(&slot->outline, &funcs, &f);
            f.finish_contour();
            if (out->contours.size() > start) out->glyph_starts.push_back(start);
        }
        f.origin.x += static_cast<double>(slot->advance.x);
    }
    return true;
}

}  // namespace host::detail
