/*
 * A rolling sea floor is built as a 25 by 25 grid of vertices over a 1200-unit square near y =
 * -150. Each cell is split into two upward-facing triangles, and the normals are computed last.
 */
#include "sea_floor_mesh.h"

#include <cmath>

namespace dolphin_data {

mesh sea_floor() {
    constexpr int cells = 24;
    constexpr float half = 600.0f, depth = -150.0f, tile = 200.0f;
    mesh m;
    for (int row = 0; row <= cells; ++row)
        for (int column = 0; column <= cells; ++column) {
            // Column 0 gives x = -600 and column 24 gives +600, so each cell is 50 units wide.
            const float x = -half + 2.0f * half * static_cast<float>(column) / cells;
            const float z = -half + 2.0f * half * static_cast<float>(row) / cells;
            // The two sine terms move the floor at most 18 units above or below the depth.
            const float y = depth + 12.0f * std::sin(x / 90.0f) * std::cos(z / 70.0f) + 6.0f * std::sin((x + z) / 40.0f);
            // Texture coordinates run from -3 to 3, so the sand picture repeats six times each
            // way; this relies on the texture wrapping.
            m.add({x, y, z}, {x / tile, z / tile});
        }
    // Indices run row by row: row 1, column 0 is vertex 25.
    const auto at = [](int row, int column) { return static_cast<std::uint32_t>(row * (cells + 1) + column); };
    // Clockwise seen from above: the front faces up.
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column) {
            // For the first triangle, cross((0,0,50), (50,0,50)) = (0, 2500, 0), which points up.
            m.triangles.push_back({at(row, column), at(row + 1, column), at(row + 1, column + 1)});
            m.triangles.push_back({at(row, column), at(row + 1, column + 1), at(row, column + 1)});
        }
    compute_normals(m);
    return m;
}

}  // namespace dolphin_data
