/*
 * Builds the demo's two surfaces as PLINKVERTEX arrays on the CPU and uploads them into device
 * buffers. Create must succeed before Draw, because Draw binds the buffers that Create filled. The
 * quad is drawn as six vertices forming two triangles, with no index buffer. The cylinder shares
 * vertices between neighbouring cells through a 32-bit index buffer. Both bind PLINK_FVF with a
 * stride of sizeof(PLINKVERTEX), so the vertex program reads one record layout.
 */
#include "plink_vertex.h"

#include <cmath>
#include <numbers>
#include <span>

#include "gfx/filled_buffer.h"

// Every corner has normal (0,0,1), tangent (1,0,0) and binormal (0,1,0), so u grows with x and v
// with y; the two triangles share the diagonal from (-1,-1) to (1,1).
std::vector<PLINKVERTEX> Quad::Vertices() {
    const auto corner = [](float x, float y, float u, float v) {
        // The fields in order are position (x, y, 0), normal (0, 0, 1), then (u, v), tangent (1,
        // 0, 0) and binormal (0, 1, 0).
        return PLINKVERTEX{x, y, 0, 0, 0, 1, u, v, 1, 0, 0, 0, 1, 0};
    };
    return {corner(-1, -1, 0, 0), corner(1, -1, 1, 0), corner(1, 1, 1, 1),
            corner(-1, -1, 0, 0), corner(1, 1, 1, 1),  corner(-1, 1, 0, 1)};
}

gfx::HRESULT Quad::Create(gfx::Device& device) {
    const std::vector<PLINKVERTEX> vertices = Vertices();
    // The vector is handed over as raw bytes, and the buffer call's result is returned as it is.
    return gfx::CreateFilledVertexBuffer(device, std::as_bytes(std::span(vertices)), 0, PLINK_FVF, gfx::POOL_DEFAULT, &vertices_);
}

gfx::HRESULT Quad::Draw(gfx::Device& device) const {
    device.SetStreamSource(0, vertices_, 0, sizeof(PLINKVERTEX));
    device.SetFVF(PLINK_FVF);
    // Two primitives of a triangle list use exactly the six vertices that Vertices() returns.
    return device.DrawPrimitive(gfx::PT_TRIANGLELIST, 0, 2);
}

std::vector<PLINKVERTEX> Cylinder::Vertices() {
    // Each ring holds Sectors + 1 vertices because the vertex at g = Sectors sits where g = 0 sits
    // but carries the last u, so the texture does not jump back across the last cell; 21 per ring
    // times 3 rings gives VertexCount 63.
    constexpr int e = Sectors + 1;
    std::vector<PLINKVERTEX> vertices(VertexCount);
    for (int f = 0; f <= Rings; ++f) {
        for (int g = 0; g <= Sectors; ++g) {
            const double theta = 2.0 * std::numbers::pi * g / Sectors;
            const auto c = static_cast<float>(std::cos(theta));
            const auto s = static_cast<float>(std::sin(theta));
            // Rings are spread from -Height/2 to +Height/2: with Height 2 and Rings 2 they stand
            // at y = -1, 0 and 1.
            const float y = Height * static_cast<float>(f) / Rings - Height / 2;
            // u is the arc length divided by the height, negated; at g = Sectors it reaches
            // -2π·0.7/2 ≈ -2.199, matching v's one unit per Height, so texels keep the same scale
            // around and along.
            const double u = -2.0 * std::numbers::pi * double{Radius} * g / (double{Height} * Sectors);
            const float v = static_cast<float>(f) / Rings;
            // u falls as the angle grows, so the tangent, which points where u grows (as on the
            // plate: the programs read the relief and the drops in that frame), is (sin, 0, -cos);
            // the binormal points where v grows, (0, 1, 0) = normal x tangent.
            vertices[static_cast<std::size_t>(e * f + g)] = {Radius * c, y, Radius * s, c, 0, s, static_cast<float>(u), v, s, 0, -c, 0, 1, 0};
        }
    }
    return vertices;
}

std::vector<unsigned> Cylinder::Indices() {
    // For cell (f, g), the lower corners are e*f+g and e*f+g+1 and the upper ones are e*(f+1)+g
    // and e*(f+1)+g+1.
    constexpr unsigned e = Sectors + 1;
    std::vector<unsigned> indices;
    indices.reserve(IndexCount);
    for (unsigned f = 0; f < Rings; ++f) {
        for (unsigned g = 0; g < Sectors; ++g) {
            // Each cell yields the triangles (upper right, lower left, upper left) and (lower
            // right, lower left, upper right); for f = 0, g = 0 with e = 21 that is {22, 0, 21, 1,
            // 0, 22}.
            indices.insert(indices.end(), {e * (f + 1) + g + 1, e * f + g, e * (f + 1) + g, e * f + g + 1, e * f + g,
                                           e * (f + 1) + g + 1});
        }
    }
    return indices;
}

gfx::HRESULT Cylinder::Create(gfx::Device& device) {
    // The index buffer is declared FMT_INDEX32 and filled from unsigned values, so their size must
    // be 4 bytes.
    static_assert(sizeof(unsigned) == 4, "32-bit indices");
    const std::vector<PLINKVERTEX> vertices = Vertices();
    const std::vector<unsigned> indices = Indices();
    // The vertex buffer comes first; if it fails, its HRESULT is returned and no index buffer is
    // made.
    if (const gfx::HRESULT hr =
            gfx::CreateFilledVertexBuffer(device, std::as_bytes(std::span(vertices)), 0, PLINK_FVF, gfx::POOL_DEFAULT, &vertices_);
        gfx::Failed(hr))
        return hr;
    return gfx::CreateFilledIndexBuffer(device, std::as_bytes(std::span(indices)), 0, gfx::FMT_INDEX32, gfx::POOL_DEFAULT, &indices_);
}

gfx::HRESULT Cylinder::Draw(gfx::Device& device) const {
    device.SetFVF(PLINK_FVF);
    device.SetStreamSource(0, vertices_, 0, sizeof(PLINKVERTEX));
    device.SetIndices(indices_);
    // The call draws 63 vertices from index 0 and 2*2*20 = 80 triangles, which is the 240 indices
    // divided by 3.
    return device.DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, 0, 0, VertexCount, 0, 2 * Rings * Sectors);
}
