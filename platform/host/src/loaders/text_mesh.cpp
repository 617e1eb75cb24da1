// 3D text: the face through fontconfig, the outlines through FreeType, the fill through
// GLU's tessellator, then the front, the back and a wall for each boundary edge.
#include "host/text_mesh.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <glm/common.hpp>

#include "framework/font_file.h"
#include "framework/utf8.h"
#include "glyph_outlines.h"
#include "outline_fill.h"
#include "logging/log.h"

namespace host {

namespace {

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Says once per requested name that fontconfig had no face of that name.
void say_fallback(const std::string& requested, const std::string& used) {
    static std::mutex lock;
    static std::set<std::string> said;
    const std::scoped_lock hold(lock);
    if (said.insert(requested).second)
        logging::Warning("text_mesh", "no font \"" + requested + "\"; using " + used + " instead");
}

gfx::Vector3 at(const glm::dvec2& p, float z) { return {static_cast<float>(p.x), static_cast<float>(p.y), z}; }

std::uint32_t add_vertex(mesh_data* out, const gfx::Vector3& position, const gfx::Vector3& normal) {
    out->vertices.push_back({position, normal, 0.0f, 0.0f});
    return static_cast<std::uint32_t>(out->vertices.size() - 1);
}

void add_triangle(mesh_data* out, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    out->indices.insert(out->indices.end(), {a, b, c});
    out->attributes.push_back(0);
}

// The filled outline as a solid from z = 0 to z = depth, added to *out.
void extrude(const detail::filled_outline& fill, float depth, mesh_data* out) {
    // Front and back share the fill's points. GLU's triangles run counter-clockwise in x, y
    // (y up), which is how the viewer at -z sees them: turned round for the front, as they
    // are for the back, seen from +z the other way round.
    const auto front = static_cast<std::uint32_t>(out->vertices.size());
    const auto back = front + static_cast<std::uint32_t>(fill.points.size());
    for (const glm::dvec2& p : fill.points) add_vertex(out, at(p, 0.0f), {0, 0, -1});
    for (const glm::dvec2& p : fill.points) add_vertex(out, at(p, depth), {0, 0, 1});
    for (const auto& t : fill.triangles) {
        add_triangle(out, front + t[0], front + t[2], front + t[1]);
        add_triangle(out, back + t[0], back + t[1], back + t[2]);
    }
    if (depth <= 0.0f) return;
    // A flat wall per boundary edge, facing away from the inside (on the loop's left).
    for (const auto& loop : fill.loops) {
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const glm::dvec2 a = fill.points[loop[i]], b = fill.points[loop[(i + 1) % loop.size()]];
            const glm::dvec2 d = b - a;
            const double length = std::hypot(d.x, d.y);
            if (length == 0.0) continue;
            const gfx::Vector3 normal{static_cast<float>(d.y / length), static_cast<float>(-d.x / length), 0.0f};
            const std::uint32_t a0 = add_vertex(out, at(a, 0.0f), normal), b0 = add_vertex(out, at(b, 0.0f), normal);
            const std::uint32_t b1 = add_vertex(out, at(b, depth), normal), a1 = add_vertex(out, at(a, depth), normal);
            add_triangle(out, a0, b0, b1);
            add_triangle(out, a0, b1, a1);
        }
    }
}

struct box {
    glm::dvec2 low{std::numeric_limits<double>::max()}, high{std::numeric_limits<double>::lowest()};
    void add(const glm::dvec2& p) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    void add(const box& b) {
        add(b.low);
        add(b.high);
    }
    bool overlaps(const box& b) const { return low.x <= b.high.x && b.low.x <= high.x && low.y <= b.high.y && b.low.y <= high.y; }
};

box box_of(const std::vector<detail::contour>& contours, std::size_t first, std::size_t end) {
    box b;
    for (std::size_t c = first; c < end; ++c)
        for (const glm::dvec2& p : contours[c]) b.add(p);
    return b;
}

// One past the last contour of glyph g.
std::size_t glyph_end(const detail::text_outlines& outlines, std::size_t g) {
    return g + 1 < outlines.glyph_starts.size() ? outlines.glyph_starts[g + 1] : outlines.contours.size();
}

}  // namespace

gfx::HRESULT text_mesh(const char* face, const char* text, float deviation, float extrusion, mesh_data* out) {
    if (!face || !text || !out || !std::isfinite(deviation) || deviation < 0 || !std::isfinite(extrusion) || extrusion < 0) {
        logging::Error("text_mesh", !face || !text || !out ? "a null argument" : "deviation and extrusion must be finite and not negative");
        return gfx::ERR_INVALIDCALL;
    }
    out->clear();
    const std::vector<char32_t> characters = framework::DecodeUtf8(text);
    if (characters.empty()) return gfx::S_OK;

    const framework::FontFile font = framework::FindFontFile(face, false, false);
    if (font.path.empty()) {
        logging::Warning("text_mesh", std::string("fontconfig finds no font for \"") + face + "\"");
        return gfx::E_FAIL;
    }
    std::string why;
    detail::text_outlines outlines;
    if (!detail::outline_text(font.path, font.index, std::u32string(characters.begin(), characters.end()), deviation, &outlines, &why)) {
        logging::Warning("text_mesh", "\"" + std::string(face) + "\": " + why);
        return gfx::E_FAIL;
    }
    // fontconfig always offers a face; where the name is not the face's and the face is
    // what a name fontconfig does not know gets, the name was not found.
    if (!same_name(outlines.family, face) && font.path == framework::FindFontFile("", false, false).path)
        say_fallback(face, outlines.family.empty() ? font.path : outlines.family);

    // Glyphs are filled in groups of those whose boxes overlap, so that overlapping glyphs
    // make one solid and a long text does not become one polygon (GLU's sweep slows down
    // with the square of a polygon's size).
    const auto& glyphs = outlines.glyph_starts;
    for (std::size_t g = 0; g < glyphs.size();) {
        box group = box_of(outlines.contours, glyphs[g], glyph_end(outlines, g));
        std::size_t next = g + 1;
        while (next < glyphs.size()) {
            const box b = box_of(outlines.contours, glyphs[next], glyph_end(outlines, next));
            if (!group.overlaps(b)) break;
            group.add(b);
            ++next;
        }
        const std::vector<detail::contour> contours(outlines.contours.begin() + static_cast<std::ptrdiff_t>(glyphs[g]),
                                                    outlines.contours.begin() + static_cast<std::ptrdiff_t>(glyph_end(outlines, next - 1)));
        detail::filled_outline fill;
        if (!detail::fill_outline(contours, outlines.even_odd, &fill, &why)) {
            out->clear();
            logging::Warning("text_mesh", "\"" + std::string(text) + "\": " + why);
            return gfx::E_FAIL;
        }
        extrude(fill, extrusion, out);
        g = next;
    }
    return gfx::S_OK;
}

}  // namespace host
