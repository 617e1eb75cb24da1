/*
 * Fills the picture story's left, right and middle slots with numbered jpg series. Each frame it
 * chooses between the live picture and the "life" series for the middle. The choice follows a
 * frame counter shared by every picture show, whose beat picks the branch; render advances that
 * counter after choosing.
 */
#include "stories/picture_show.h"

#include "host/image.h"
#include "new_or_null.h"
#include "stories/story_parts.h"

using tavo_menu::new_or_null;
using tavo_menu::rate_slot;
using tavo_menu::show_slot;

namespace {

// A numbered series of the presentation's pictures: <dir>/<name><first..last>.jpg.
image* series(const char* dir, const char* name, int first, int last) {
    return new_or_null<image>(dir, name, first, last, "jpg");
}

}  // namespace

story_rhythm& picture_show::rhythm() {
    static story_rhythm shared;
    return shared;
}

picture_show::picture_show() {
    _scenes[left_slot] = series("\\tavo\\present\\pictures\\storm", "storm", 1, 19);
    _scenes[right_slot] = series("\\tavo\\present\\pictures\\horror", "horror", 1, 18);
    _scenes[middle_slot] = series("\\tavo\\present\\pictures\\life", "life", 1, 27);
    place_pictures();
}

picture_show::HRESULT picture_show::render(gfx::Device* device, gfx::BaseTexture* texture) {
    render_begin(device);
    const double a = pace_pictures();
    story_rhythm& frames = rhythm();
    if (frames.beat()) {
        show_slot(*this, live_slot, true);
        show_slot(*this, middle_slot, false);
    } else {
        // At fraction 0.6 the middle series is shown, the divisor is set, and the middle rate is
        // raised from pace_pictures' 0.1 to 0.2.
        if (a > 0.3 && a < 0.8) show_slot(*this, middle_slot, true);
        // This sets the shared rhythm's divisor to 2 for every picture show, and nothing here sets
        // it back.
        if (a > 0.5) frames.divisor = 2;
        rate_slot(*this, middle_slot, 0.2);
        show_slot(*this, live_slot, false);
    }
    ++frames.counter;
    const HRESULT hr = dxscene::render(device, texture);
    render_end(device);
    return hr;
}
