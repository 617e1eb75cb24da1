// The vertex records of the building-block scenes, laid out as their vertex formats want.
#pragma once

#include <array>

#include "gfx/types.h"

namespace blocks {

// A pre-transformed corner: back-buffer pixels, depth, 1/w, one texture pair.
struct screen_vertex {
    float x, y, z, rhw;
    float u, v;
};
inline constexpr gfx::DWORD screen_fvf = gfx::FVF_XYZRHW | gfx::FVF_TEX1;
static_assert(sizeof(screen_vertex) == 24 && gfx::FvfStride(screen_fvf) == 24);

// A position with a colour, no texture pair (texture coordinates are generated).
struct coloured_vertex {
    float x, y, z;
    gfx::DWORD diffuse;
};
inline constexpr gfx::DWORD coloured_fvf = gfx::FVF_XYZ | gfx::FVF_DIFFUSE;
static_assert(sizeof(coloured_vertex) == 16 && gfx::FvfStride(coloured_fvf) == 16);

// A position with a colour and one texture pair.
struct textured_vertex {
    float x, y, z;
    gfx::DWORD diffuse;
    float u, v;
};
inline constexpr gfx::DWORD textured_fvf = gfx::FVF_XYZ | gfx::FVF_DIFFUSE | gfx::FVF_TEX1;
static_assert(sizeof(textured_vertex) == 24 && gfx::FvfStride(textured_fvf) == 24);

// The unit quad the colour and wave quads start from, in triangle-strip order: top left,
// bottom left, top right, bottom right; white at the top, blue at the bottom.
inline constexpr std::array<textured_vertex, 4> unit_quad{{
    {-1.0f, 1.0f, 0.0f, 0xFFFFFFFF, 0.0f, 0.0f},
    {-1.0f, -1.0f, 0.0f, 0xFF0000FF, 0.0f, 1.0f},
    {1.0f, 1.0f, 0.0f, 0xFFFFFFFF, 1.0f, 0.0f},
    {1.0f, -1.0f, 0.0f, 0xFF0000FF, 1.0f, 1.0f},
}};

}  // namespace blocks
