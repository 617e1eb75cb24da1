/*
 * Builds the second story's six slots. Two cylinders in modes 1 and 2 turn about z by the host's
 * seconds in opposite directions, as the cylinder tests show. Beside them are the logo group
 * enlarged 1.2 times and a colour quad shrunk to 0.9, while the screen quad and the moved colour
 * quad start hidden. restore sets nothing, and render only wraps the base render in render_begin
 * and render_end.
 */
#include "stories/story_2.h"

#include "blocks/colour_quad.h"
#include "blocks/cylinder.h"
#include "blocks/logo_group.h"
#include "blocks/screen_quad.h"
#include "new_or_null.h"
#include "stories/story_parts.h"

using tavo_menu::moved;
using tavo_menu::new_or_null;
using tavo_menu::scaled;

story_2::story_2() {
    scale(0.9f);
    translation(0, 0, 1);
    _count = 6;
    _scenes[0] = new_or_null<cylinder>(1);
    _scenes[1] = new_or_null<cylinder>(2);
    _scenes[2] = new_or_null<screen_quad>(nullptr);
    _scenes[3] = scaled(new_or_null<logo_group>(), 1.2f);
    _scenes[4] = scaled(new_or_null<colour_quad>(nullptr), 0.9f);
    _scenes[5] = moved(scaled(new_or_null<colour_quad>(nullptr), 1.0f), 0, 0, 3);
    const int hidden[] = {0, 0, 1, 0, 0, 1};
    for (int slot = 0; slot < _count; ++slot) _skip[slot] = hidden[slot];
}

story_2::HRESULT story_2::init(gfx::Device* device) { return dxscene::init(device); }

story_2::HRESULT story_2::restore(gfx::Device*) { return gfx::S_OK; }

story_2::HRESULT story_2::render(gfx::Device* device, gfx::BaseTexture* texture) {
    render_begin(device);
    const HRESULT hr = dxscene::render(device, texture);
    render_end(device);
    return hr;
}
