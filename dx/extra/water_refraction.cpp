/*
 * Builds the refraction table once on first use, each row by Snell's law at index 1.333, and
 * returns that same table afterwards.
 */
#include "water_refraction.h"

#include <cmath>
#include <cstdint>

namespace tavo_water {

namespace {

refraction_rows_t build() {
    refraction_rows_t rows{};
    for (int i = 0; i < refraction_rows; ++i) {
        // Row 0 has cosine 0: s = 1, s2 ≈ 0.750, c2 ≈ 0.661, so a ≈ 1.333 x 0.661 ≈ 0.882.
        const double c = i / 256.0;
        const double s = std::sin(std::acos(c));
        const double s2 = s / refraction_index;
        const double c2 = std::cos(std::asin(s2));
        rows[static_cast<size_t>(i)].a = static_cast<float>((s / s2) * c2 - c);
        rows[static_cast<size_t>(i)].b = static_cast<float>(-s2 / s);
        rows[static_cast<size_t>(i)].color = refraction_alpha(i);
    }
    return rows;
}

}  // namespace

const refraction_rows_t& refraction_table() {
    static const refraction_rows_t rows = build();
    return rows;
}

}  // namespace tavo_water
