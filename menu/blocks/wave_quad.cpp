/*
 * Animates a four-vertex quad. Init makes the buffer and notes the start tick; restore turns the
 * ticks since then into an angle, swings the first and last corners to it and refills the buffer;
 * render draws the strip with the texture it is given. Restore needs a buffer made by init on the
 * same device, or fill_quad_buffer returns E_FAIL. The texture pairs set by rectangle stay across
 * swings, since swing sets only positions and colours.
 */
#include "wave_quad.h"

#include <cmath>
#include <cstdio>

#include "block_clock.h"
#include "quad_buffer.h"

namespace {

constexpr gfx::DWORD blue = 0xFF0000FF;
constexpr double ticks_per_unit = 2000.0;

// Blue with `level` (0..1) of grey added in red and green.
gfx::DWORD blue_plus_grey(double level) {
    // Level 0 adds no grey and leaves blue; level 1 puts 255 into red and green as well, which
    // gives white.
    const auto grey = static_cast<gfx::DWORD>(level * 255.0);
    return blue | grey << 16 | grey << 8;
}

}  // namespace

wave_quad::wave_quad() { std::snprintf(_kind, sizeof _kind, "wave"); }

wave_quad::~wave_quad() = default;

double wave_quad::phase(DWORD start, DWORD now) {
    // Unsigned on purpose: the angle runs down from 2^32 / 2000 as time goes on. In double,
    // so the swing stays smooth at that size.
    const DWORD back = start - now;
    // Start 1000 and now 3000 give back = 2^32 - 2000 after the wrap, so the phase is 2147482.648,
    // one unit less for every 2000 ticks that pass.
    return static_cast<double>(back) / ticks_per_unit;
}

void wave_quad::swing(double tau, vertex& first, vertex& last) {
    // The first corner goes to (-c, c, s) and the last to its mirror through the origin. At tau 0
    // the first is (-1, 1, 0) in white (level 1) and the last is (1, -1, 0) in blue (level 0).
    const double c = std::cos(tau), s = std::sin(tau);
    first.x = static_cast<float>(-c);
    first.y = static_cast<float>(c);
    first.z = static_cast<float>(s);
    first.diffuse = blue_plus_grey((c + 1.0) / 2.0);
    last.x = -first.x;
    last.y = -first.y;
    last.z = -first.z;
    last.diffuse = blue_plus_grey((1.0 - c) / 2.0);
}

wave_quad::HRESULT wave_quad::init(gfx::Device* device) {
    if (!device) return gfx::E_POINTER;
    _device = device;
    // Any failure to make the buffer is reported as E_FAIL rather than the device's own code.
    if (gfx::Failed(blocks::make_quad_buffer(device, &vertices))) return gfx::E_FAIL;
    start_ms = blocks::tick_ms();
    return gfx::S_OK;
}

wave_quad::HRESULT wave_quad::restore(gfx::Device* device) {
    if (!device) return gfx::E_POINTER;
    _device = device;
    // Only the front and back corners move; the two middle corners keep their unit_quad positions.
    swing(phase(start_ms, blocks::tick_ms()), corners.front(), corners.back());
    return blocks::fill_quad_buffer(device, vertices, corners);
}

wave_quad::HRESULT wave_quad::rectangle(float width, float height) {
    blocks::stretch_texture(corners, width, height);
    return gfx::S_OK;
}

wave_quad::HRESULT wave_quad::render(gfx::Device* device, gfx::BaseTexture* texture) {
    if (!device) return gfx::E_POINTER;
    if (const HRESULT hr = render_begin(device); gfx::Failed(hr)) return hr;
    HRESULT result = gfx::S_OK;
    // A buffer of another device is not drawn, and the result stays S_OK.
    if (blocks::drawable_on(vertices, device)) {
        device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
        device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
        // Colour comes from the texture alone; alpha is the texture's alpha times the vertex
        // diffuse alpha.
        device->SetTextureStageState(0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
        device->SetTextureStageState(0, gfx::TSS_ALPHAARG2, gfx::TA_DIFFUSE);
        device->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_MODULATE);
        device->SetTexture(0, texture);
        device->SetFVF(fvf);
        device->SetStreamSource(0, vertices, 0, sizeof(vertex));
        result = device->DrawPrimitive(gfx::PT_TRIANGLESTRIP, 0, 2);
        // Unbinds the texture so the scenes drawn next do not inherit it.
        device->SetTexture(0, nullptr);
    }
    render_end(device);
    return result;
}
