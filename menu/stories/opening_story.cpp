/*
 * Builds the opening story's six children and hides the waving quad and the screen picture. On
 * every frame it grows the left colour quad before drawing. The growth is kept in a function-local
 * static shared by all opening stories, so each draw by any of them adds 0.008 to it, and it is
 * never reset.
 */
#include "stories/opening_story.h"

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

float& opening_story::growing_scale() {
    static float scale = 1.0f;
    return scale;
}

opening_story::opening_story() {
    scale(0.9f);
    translation(0, 0, 1);
    _count = 6;
    _scenes[0] = new_or_null<cylinder>(0);
    _scenes[1] = new_or_null<wave_quad>();
    _scenes[2] = new_or_null<screen_quad>(nullptr);
    _scenes[3] = scaled(new_or_null<logo_group>(), 1.2f);
    _scenes[4] = moved(scaled(new_or_null<colour_quad>(nullptr), 0.9f), -3, 0, 3);
    _scenes[5] = moved(scaled(new_or_null<colour_quad>(nullptr), 1.0f), 0, 0, -1);
    // The waving quad and the screen picture wait until a presentation asks for them.
    const int hidden[] = {0, 1, 1, 0, 0, 0};
    for (int slot = 0; slot < _count; ++slot) _skip[slot] = hidden[slot];
}

opening_story::HRESULT opening_story::init(gfx::Device* device) { return dxscene::init(device); }

opening_story::HRESULT opening_story::restore(gfx::Device*) { return gfx::S_OK; }

opening_story::HRESULT opening_story::render(gfx::Device* device, gfx::BaseTexture* texture) {
    render_begin(device);
    float& grown = growing_scale();
    grown += growth;
    // After 100 frames drawn by opening stories, the scale passed here is 1 + 100 × 0.008 = 1.8.
    scaled(_scenes[4], grown);
    const HRESULT hr = dxscene::render(device, texture);
    render_end(device);
    return hr;
}
