/*
 * Makes, fills and checks the four-vertex buffer that the colour and wave quads draw, and sets its
 * texture pairs. A buffer is filled or drawn only when drawable_on finds it belongs to the front
 * of the given device, so a buffer left from another device is refused rather than written.
 */
#include "quad_buffer.h"

#include <span>

#include "gfx/filled_buffer.h"

namespace blocks {

gfx::HRESULT make_quad_buffer(gfx::Device* device, gfx::Ref<gfx::VertexBuffer>* out) {
    if (!device || !out) return gfx::E_POINTER;
    // Drops any earlier buffer before the new one is created into the same reference.
    out->Reset();
    return device->CreateVertexBuffer(quad_bytes, gfx::USAGE_WRITEONLY, textured_fvf, gfx::POOL_MANAGED, out);
}

bool drawable_on(const gfx::VertexBuffer* buffer, gfx::Device* device) {
    return buffer && device && buffer->GetDevice() == device->Front();
}

gfx::HRESULT fill_quad_buffer(gfx::Device* device, gfx::VertexBuffer* buffer, const quad_vertices& corners) {
    if (!drawable_on(buffer, device)) return gfx::E_FAIL;
    // The four corners are written as raw bytes, in array order, which is the strip order the
    // quads draw.
    return gfx::FillBuffer(*buffer, std::as_bytes(std::span(corners)));
}

void stretch_texture(quad_vertices& corners, float width, float height) {
    // Corner i takes (u[i], v[i]); width 2 and height 3 give (0, 0), (0, 3), (2, 0) and (2, 3).
    const float u[4] = {0.0f, 0.0f, width, width};
    const float v[4] = {0.0f, height, 0.0f, height};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        corners[i].u = u[i];
        corners[i].v = v[i];
    }
}

}  // namespace blocks
