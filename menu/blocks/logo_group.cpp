#include "logo_group.h"

#include <cstdio>

#include "colour_quad.h"
#include "cylinder.h"
#include "wave_quad.h"

logo_group::logo_group() {
    std::snprintf(_kind, sizeof _kind, "logos");
    _count = 2;
    _scenes[0] = new cylinder(0);
    _scenes[1] = new wave_quad();
    _scenes[4] = new colour_quad(nullptr);
    scale(0.5f);
}

logo_group::~logo_group() = default;

logo_group::HRESULT logo_group::render(gfx::Device* device, gfx::BaseTexture* texture) {
    if (!device) return gfx::E_POINTER;
    // The turn places the group from the next frame on: the host has placed it already.
    rotation(0.0f, 0.0f, 0.5f, half_turn * static_cast<float>(fraction()));
    if (const HRESULT hr = render_begin(device); gfx::Failed(hr)) return hr;
    const HRESULT result = dxscene::render(device, texture);
    render_end(device);
    return result;
}
