// The spectrum's disc: 7 rings of 16 sectors, every cell a block of five quads (top and
// four sides), twice over: layer 1 is the live block, layer 0 the copy it leaves falling.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/math.h"
#include "gfx/types.h"

// One vertex of the blocks, laid out as the vertex format 0x142 reads it.
struct spectrum_vertex {
    float x, y, z;
    gfx::DWORD diffuse;  // 0xAARRGGBB
    float u, v;
};
static_assert(sizeof(spectrum_vertex) == 24);

namespace spectrum {

inline constexpr int layers = 2;
inline constexpr int rings = 7;
inline constexpr int sectors = 16;
inline constexpr int cell_vertices = 20;  // five quads
inline constexpr int cell_indices = 30;   // ten triangles
inline constexpr int cell_count = layers * rings * sectors;

inline constexpr gfx::UINT vertex_count = cell_count * cell_vertices;
inline constexpr gfx::UINT triangle_count = cell_count * cell_indices / 3;
inline constexpr gfx::UINT vertex_bytes = vertex_count * sizeof(spectrum_vertex);
inline constexpr gfx::UINT index_bytes = cell_count * cell_indices * sizeof(std::uint16_t);
inline constexpr gfx::DWORD fvf = gfx::FVF_XYZ | gfx::FVF_DIFFUSE | gfx::FVF_TEX1;
static_assert(fvf == 0x142 && gfx::FvfStride(fvf) == sizeof(spectrum_vertex));
static_assert(vertex_count <= 0x10000, "16-bit indices reach every vertex");

// The corners of every quad that rise with the block; the other eight stay on the ground.
inline constexpr std::array<int, 12> upper_vertices = {0, 1, 2, 3, 6, 7, 10, 11, 14, 15, 18, 19};

// Corners P1..P4 of the cell of `ring` (0 = innermost) and `sector` on the ground plane:
// P1 and P2 on the inner radius at the sector's first and last angle, P3 and P4 on the
// outer radius at the last and first angle. Rings and sectors keep small gaps between them.
std::array<gfx::Vec3, 4> corner_points(int ring, int sector);

// Puts the cell's twenty vertices on the ground at its corners, quad by quad (top, inner
// side, side at the last angle, outer side, side at the first angle), with the texture
// coordinates (u, v), (0, v), (0, 0), (u, 0) on every quad. Colours are left as they are.
void lay_out_cell(spectrum_vertex (&cell)[cell_vertices], int ring, int sector, float u, float v);

// The triangles of every cell, two per quad, in the cells' vertex order: cell_count x 30
// indices.
void write_indices(std::uint16_t* out);

// The same triangles with the cells nearest to the ground point (x, z) first, so that a
// depth-tested draw shades what is hidden behind them least. Each cell's copy (layer 0)
// comes just before its live block (layer 1): their sides share planes, and where they meet
// the live block drawn last shows, as in the cells' vertex order.
void write_indices_nearest_first(std::uint16_t* out, float x, float z);

}  // namespace spectrum
