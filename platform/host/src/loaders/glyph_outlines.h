// The outlines of a line of text in a FreeType face, flattened into polygons.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace host::detail {

using contour = std::vector<glm::dvec2>;

struct text_outlines {
    // Closed contours (the last point joins the first), in ems: the text starts at x = 0
    // on the baseline y = 0, y up; each line after a '\n' one line height lower.
    std::vector<contour> contours;
    // Where each glyph's contours start in `contours`, glyph by glyph (glyphs with no
    // outline, such as spaces, left out).
    std::vector<std::size_t> glyph_starts;
    // The face fills by the even-odd rule rather than the non-zero one.
    bool even_odd = false;
    std::string family;  // the face's family name
};

// The outlines of `text` (characters) in the face `index` of the font file `font`, laid out
// with the face's advances and kerning; curves flattened so that no point of a curve is
// further than `deviation` ems from its polygon (deviation <= 0: one design unit). False
// with the reason in *why when the face cannot be loaded or has no outlines.
bool outline_text(const std::string& font, int index, const std::u32string& text, double deviation, text_outlines* out, std::string* why);

}  // namespace host::detail
