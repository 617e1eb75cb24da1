/*
 * Sets up a seven-slot story that loops every 20 seconds. Subclasses put three picture series and
 * a live picture into it, place them with place_pictures, and call pace_pictures each frame.
 * pace_pictures trades the side pictures' rates across the timeline.
 */
#include "stories/picture_story.h"

#include "blocks/cylinder.h"
#include "blocks/logo_group.h"
#include "blocks/wave_quad.h"
#include "host/image.h"
#include "new_or_null.h"
#include "stories/story_parts.h"

using tavo_menu::moved;
using tavo_menu::new_or_null;
using tavo_menu::rate_slot;
using tavo_menu::scaled;
using tavo_menu::show_slot;

picture_story::picture_story() {
    _count = 7;
    _scenes[0] = moved(scaled(new_or_null<cylinder>(2), 0.2f, 0.3f, 1.0f), -1, 0, 1);
    _scenes[1] = new_or_null<wave_quad>();
    _scenes[live_slot] = new_or_null<image>(nullptr);
    _scenes[3] = moved(scaled(new_or_null<logo_group>(), 1.2f, 1.1f, 1.0f), 0, -2, 1);
    // Only slots 4 and 5 start visible; the cylinder, waving quad, live picture, logos and slot 6
    // start hidden.
    const int hidden[] = {1, 1, 1, 1, 0, 0, 1};
    for (int slot = 0; slot < _count; ++slot) _skip[slot] = hidden[slot];
    end(20);
    _repeat = 1;
}

void picture_story::place_pictures() {
    moved(scaled(_scenes[left_slot], 0.3f), -1, 1.3f, 0);
    moved(scaled(_scenes[right_slot], 0.3f), 1, 1.3f, 0);
    // The live picture and the middle one larger and a little nearer.
    for (const int slot : {middle_slot, live_slot}) moved(scaled(_scenes[slot], 0.5f), 0, 0, -0.5f);
    for (const int slot : {left_slot, right_slot, middle_slot, live_slot})
        if (dxscene* picture = _scenes[slot]) picture->set_mode(0);
}

picture_story::HRESULT picture_story::init(gfx::Device* device) { return dxscene::init(device); }

picture_story::HRESULT picture_story::restore(gfx::Device*) { return gfx::S_OK; }

double picture_story::pace_pictures() {
    rate_slot(*this, middle_slot, 0.1);
    const double a = fraction();
    if (a < 0.5) {
        // At fraction 0.25 the left rate is 0.6 and the right rate is 1.6. Both meet at 1.1 at
        // fraction 0.5, where the second branch takes over and they part again.
        rate_slot(*this, left_slot, 2 * a + 0.1);
        rate_slot(*this, right_slot, 2.1 - 2 * a);
        // The middle series is hidden only in the first half; the second half leaves it as the
        // caller set it.
        show_slot(*this, middle_slot, false);
    } else {
        rate_slot(*this, left_slot, 2.1 - 2 * a);
        rate_slot(*this, right_slot, 2 * a + 0.1);
    }
    return a;
}
