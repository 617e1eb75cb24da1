// The poem presentation: a 120-second programme in which the picture stories play under a
// poem shown page by page, with the "Anabar" logo spinning in after the first page.
//
// It starts held, showing only its title. Space or return starts it from the beginning, a
// left click holds it, tab ends it. Held, the timeline runs on and the stories keep their
// state while the poem and the logo are hidden; ended (by tab, or by itself after 118
// seconds), everything is hidden until it is started again.
#pragma once

#include "gfx/device.h"
#include "host/dxscene.h"

class poem_presentation : public dxscene {
public:
    // `_request` values the presentation knows.
    static constexpr int running = 0, restart = 1, held = 2, ended = 3;
    // Child slots.
    static constexpr int opening_slot = 0, first_slot = 1, second_slot = 2, pictures_slot = 3, logo_slot = 4,
                         poem_slot = 5;
    // `_mode` values: the story playing (0 opening, 1 first, 2 second, 3 pictures), and 4
    // for the frame the programme ends in.
    static constexpr int ending_mode = 4;

    poem_presentation();

    // The frame programme.
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    // "lbutton" "down" holds, "key" "tab" ends, "key" "space" and "key" "return" restart;
    // those return the new request and are echoed. Other inputs go to the base.
    int handle(const char* device, const char* value) override;

private:
    void spin_logo(double t);
    void turn_page(double t);
    void play_stories(double t);
    // Restarts the timeline of child `slot` for `seconds`, when there is a child.
    void start_slot(int slot, double seconds);
};
