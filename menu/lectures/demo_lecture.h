// The demonstration lecture: the virtual stage shows itself off in 125 seconds. The
// spectrum is its backdrop, the live video waves on a flag at the foot of the view and a
// dolphin swims through; the ripple shader plays with the opening story, and after 118
// seconds the slide show starts by itself (space steps it).
//
// Slots: 0 to 3 the picture stories (opening, 1, 2, 3), 4 the slides, 5 the ripple, 6 the
// flag in the host's video scene, 7 to 9 the logos "Virtual", "Stage" and "Tavo", 10 the
// text, 11 the dolphin.
#pragma once

#include "lectures/lecture.h"

class demo_lecture : public lecture {
public:
    demo_lecture();

    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    HRESULT compose(gfx::Device* device, DWORD time_ms) override;

    static constexpr int ripple_slot = 5, flag_slot = 6, text_slot = 10, dolphin_slot = 11;
    // Frames the closing logo was shown in, by every demo lecture of the process.
    static int& closing_spins();
};
