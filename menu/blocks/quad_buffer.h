// The vertex buffer of the colour and wave quads: four textured vertices on one device.
#pragma once

#include <array>

#include "block_vertices.h"
#include "gfx/device.h"

namespace blocks {

using quad_vertices = std::array<textured_vertex, 4>;
inline constexpr gfx::UINT quad_bytes = sizeof(quad_vertices);

// A new buffer for the four vertices on `device`.
gfx::HRESULT make_quad_buffer(gfx::Device* device, gfx::Ref<gfx::VertexBuffer>* out);
// Writes `corners` into `buffer`; E_FAIL when there is no buffer, or one of a device other
// than `device`; the lock's failure leaves the buffer as it was.
gfx::HRESULT fill_quad_buffer(gfx::Device* device, gfx::VertexBuffer* buffer, const quad_vertices& corners);
// Whether `buffer` can be drawn on `device`.
bool drawable_on(const gfx::VertexBuffer* buffer, gfx::Device* device);
// The texture pairs stretched to (width, height): (0, 0), (0, h), (w, 0), (w, h).
void stretch_texture(quad_vertices& corners, float width, float height);

}  // namespace blocks
