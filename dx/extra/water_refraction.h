// The table the water surface refracts its view rays with: one row per cosine between the
// view and the surface normal, shared by every surface of the process.
#pragma once

#include <array>

#include "gfx/types.h"

namespace tavo_water {

// Row i describes a view ray whose cosine with the normal is i / 256, through a surface of
// refraction index 1.333. For a unit normal n and unit view vector e of that cosine,
// (n x a + e) x b is the refracted ray; `color` carries only an alpha, (255 - i) cubed
// scaled to a byte, so a grazing view (row 0) is nearly opaque and a view along the
// normal clear.
struct refraction_entry {
    float a = 0;
    float b = 0;
    gfx::DWORD color = 0;  // 0xAA000000
};

inline constexpr int refraction_rows = 256;
inline constexpr double refraction_index = 1.333;

// Factor b is the same for every row: -s2 / s, with s2 = s / 1.333, is -1 / 1.333.
inline constexpr float refraction_factor_b = static_cast<float>(-1.0 / refraction_index);

using refraction_rows_t = std::array<refraction_entry, refraction_rows>;

// Built on the first call, the same table ever after.
const refraction_rows_t& refraction_table();

// The alpha of row i: (255 - i) cubed, times 256, wrapping in 32 bits on purpose; only the
// top byte is kept. A formula rather than a lookup, so a loop over it runs in vector
// registers.
inline gfx::DWORD refraction_alpha(int row) {
    const auto fade = static_cast<gfx::DWORD>(255 - row);
    return (fade * fade * fade * 256u) & 0xFF000000u;
}

// The row for a view whose cosine with the normal is `cosine`: trunc(cosine x 255), held
// within 0..255 (a view from under the local surface plane takes row 0). Held before
// converting, so a NaN (row 0) or a huge value cannot overflow the conversion; selects
// rather than branches, so a loop over it runs in vector registers.
inline int refraction_row(float cosine) {
    float scaled = cosine * 255.0f;
    scaled = scaled > 0.0f ? scaled : 0.0f;
    scaled = scaled < 255.0f ? scaled : 255.0f;
    return static_cast<int>(scaled);
}

}  // namespace tavo_water
