// The index strip of the water's 64 x 64 vertex grid: one triangle strip that walks ring
// after ring, from the outer edge of the grid inwards to its centre.
#pragma once

#include <cstdint>
#include <span>

namespace tavo_water {

inline constexpr int grid_side = 64;
inline constexpr int grid_cells = grid_side * grid_side;
inline constexpr int strip_indices = 8192;
inline constexpr int strip_triangles = strip_indices - 2;

// Writes the 8,192 indices (index of column x, row y = 64 y + x). Each ring of width n
// (64, 62, ..., 2) starts at its top-left corner: along its top edge pairing the row with
// the one below, down its right edge, back along its bottom edge and up its left edge,
// then moves one step in. Where the walk turns a corner the strip repeats a vertex, so
// the triangles there are empty; every other triangle is half of one grid square, and each
// square is drawn exactly once.
void write_strip(std::span<std::uint16_t, strip_indices> out);

}  // namespace tavo_water
