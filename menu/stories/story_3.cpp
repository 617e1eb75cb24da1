/*
 * Fills the three picture slots with images. On each frame, one frame counter shared by every
 * story_3 decides whether to hide all pictures on a beat or to show the side and middle ones.
 */
#include "stories/story_3.h"

#include "host/image.h"
#include "new_or_null.h"
#include "stories/story_parts.h"

using tavo_menu::new_or_null;
using tavo_menu::rate_slot;
using tavo_menu::show_slot;

story_rhythm& story_3::rhythm() {
    static story_rhythm shared;
    return shared;
}

story_3::story_3() {
    for (const int slot : {left_slot, right_slot, middle_slot}) _scenes[slot] = new_or_null<image>(nullptr);
    place_pictures();
}

story_3::HRESULT story_3::render(gfx::Device* device, gfx::BaseTexture* texture) {
    render_begin(device);
    const double a = pace_pictures();
    story_rhythm& frames = rhythm();
    if (frames.beat()) {
        for (const int slot : {live_slot, left_slot, right_slot, middle_slot}) show_slot(*this, slot, false);
    } else {
        // Past the halfway fraction the divisor drops from 3 to 2. Hidden frames then go from one
        // in three (0, 3, 6 and so on) to every other one.
        if (a > 0.5) frames.divisor = 2;
        rate_slot(*this, middle_slot, 0.2);
        show_slot(*this, live_slot, false);
        for (const int slot : {left_slot, right_slot, middle_slot}) show_slot(*this, slot, true);
    }
    // Counted after the beat test, so the process's first story_3 frame, with counter 0, is a
    // beat.
    ++frames.counter;
    const HRESULT hr = dxscene::render(device, texture);
    render_end(device);
    return hr;
}
