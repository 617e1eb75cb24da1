// Filling polygons with GLU's tessellator: the triangles that cover their inside, and the
// boundary between inside and outside, by the non-zero or the even-odd rule. Contours may
// cross and nest; holes are the parts the rule leaves outside.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace host::detail {

struct filled_outline {
    // The contours' points, then those made where contours cross.
    std::vector<glm::dvec2> points;
    // Triangles over `points`, counter-clockwise (y up).
    std::vector<std::array<unsigned, 3>> triangles;
    // Closed loops over `points`, the inside on their left. Their edges are exactly the
    // triangles' edges that have no neighbour (the points of a crossing are made once per
    // pass of the tessellator, at the same place).
    std::vector<std::vector<unsigned>> loops;
};

// False with GLU's reason in *why when the tessellator gives up.
bool fill_outline(const std::vector<std::vector<glm::dvec2>>& contours, bool even_odd, filled_outline* out, std::string* why);

}  // namespace host::detail
