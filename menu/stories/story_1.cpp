/*
 * Builds six child slots, of which only the waving quad in slot 1 and the colour quad in slot 4
 * start shown. Each frame, render scales the whole story by swell(fraction()) and sets its
 * position before the children draw. restore turns culling off, so the quads show from both sides.
 */
#include "stories/story_1.h"

#include "blocks/colour_quad.h"
#include "blocks/cylinder.h"
#include "blocks/logo_group.h"
#include "blocks/screen_quad.h"
#include "blocks/wave_quad.h"
#include "new_or_null.h"
#include "stories/story_parts.h"

using tavo_menu::moved;
using tavo_menu::new_or_null;
using tavo_menu::scaled;

story_1::story_1() {
    translation(0, 1.5f, -2.5f);
    _count = 6;
    _scenes[0] = new_or_null<cylinder>(0);
    _scenes[1] = new_or_null<wave_quad>();
    _scenes[2] = new_or_null<screen_quad>(nullptr);
    _scenes[3] = new_or_null<logo_group>();
    _scenes[4] = new_or_null<colour_quad>(nullptr);
    _scenes[5] = moved(scaled(new_or_null<colour_quad>(nullptr), 1.0f), 0, 0, 3);
    const int hidden[] = {1, 0, 1, 1, 0, 1};
    for (int slot = 0; slot < _count; ++slot) _skip[slot] = hidden[slot];
    end(10);
    _repeat = 0;
}

gfx::Vec3 story_1::swell(double x) {
    const auto f = static_cast<float>(x);
    // Each axis grows linearly from 0.2: fraction 0 gives (0.2, 0.2, 0.2), and fraction 1 gives
    // (1.4, 1.7, 1.2).
    return {1.2f * f + 0.2f, 1.5f * f + 0.2f, f + 0.2f};
}

story_1::HRESULT story_1::init(gfx::Device* device) { return dxscene::init(device); }

story_1::HRESULT story_1::restore(gfx::Device* device) {
    // A null device is skipped, and S_OK is returned either way.
    if (device) device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    return gfx::S_OK;
}

story_1::HRESULT story_1::render(gfx::Device* device, gfx::BaseTexture* texture) {
    render_begin(device);
    const gfx::Vec3 size = swell(fraction());
    scale(size.x, size.y, size.z);
    // Replaces the constructor's translation on every frame, so (0, 1.5, -2.5) holds only until
    // the first render.
    translation(0, 0.5f, -1.2f);
    const HRESULT hr = dxscene::render(device, texture);
    render_end(device);
    return hr;
}
