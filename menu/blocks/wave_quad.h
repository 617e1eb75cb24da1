// The colour quad without a picture, whose top-left and bottom-right corners swing round
// the quad's middle, at the host's tick, while their colours fade between blue and white.
#pragma once

#include <array>

#include "block_vertices.h"
#include "gfx/device.h"
#include "host/dxscene.h"

class wave_quad : public dxscene {
public:
    using vertex = blocks::textured_vertex;
    static constexpr DWORD fvf = blocks::textured_fvf;
    static constexpr UINT buffer_bytes = 4 * sizeof(vertex);

    wave_quad();
    ~wave_quad() override;

    // Makes the vertex buffer (E_FAIL when it cannot) and notes the start tick.
    HRESULT init(gfx::Device* device) override;
    // Swings the corners to the current tick and puts them into the vertex buffer.
    HRESULT restore(gfx::Device* device) override;
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    // Stretches the texture pairs to (width, height).
    HRESULT rectangle(float width, float height) override;

    // The swing's angle at `now_ms` for a quad started at `start_ms`: the ticks from now
    // back to the start, as an unsigned count, in units of two seconds.
    static double phase(DWORD start_ms, DWORD now_ms);
    // Places the first and last corner (positions and colours) at angle `tau`.
    static void swing(double tau, vertex& first, vertex& last);

    std::array<vertex, 4> corners = blocks::unit_quad;  // triangle-strip order
    gfx::Ref<gfx::VertexBuffer> vertices;
    DWORD start_ms = 0;
};
