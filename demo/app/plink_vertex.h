// The vertex record of every vertex buffer of the demo, and the surface objects.
#pragma once

#include <vector>

#include "gfx/device.h"

// 56 bytes, read whole as position, normal and four texture sets: set 0 = (u, v), set 1 =
// tangent x, y, set 2 = tangent z and binormal x, set 3 = binormal y, z. (Three sets would
// leave the binormal short of two components; the vertex program takes the whole frame.)
struct PLINKVERTEX {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float tx, ty, tz;
    float bx, by, bz;
};
static_assert(sizeof(PLINKVERTEX) == 56);

constexpr gfx::DWORD PLINK_FVF = gfx::FVF_XYZ | gfx::FVF_NORMAL | gfx::FVF_TEX4;

// A flat quad from (-1, -1) to (1, 1) in the z = 0 plane, facing +z toward the camera.
class Quad {
public:
    static std::vector<PLINKVERTEX> Vertices();
    gfx::HRESULT Create(gfx::Device& device);
    gfx::HRESULT Draw(gfx::Device& device) const;

private:
    gfx::Ref<gfx::VertexBuffer> vertices_;
};

// An open cylinder about the y axis: radius 0.7, height 2, 2 rings of cells along the
// height and 20 around.
class Cylinder {
public:
    static constexpr int Rings = 2;  // c
    static constexpr int Sectors = 20;  // d
    static constexpr float Radius = 0.7f;  // a
    static constexpr float Height = 2.0f;  // b
    static constexpr int VertexCount = (Rings + 1) * (Sectors + 1);
    static constexpr int IndexCount = 6 * Rings * Sectors;

    static std::vector<PLINKVERTEX> Vertices();
    static std::vector<unsigned> Indices();
    gfx::HRESULT Create(gfx::Device& device);
    gfx::HRESULT Draw(gfx::Device& device) const;

private:
    gfx::Ref<gfx::VertexBuffer> vertices_;
    gfx::Ref<gfx::IndexBuffer> indices_;
};
