// The visual lecture: the demonstration's pages and stories without its effects. The logos
// "Visual" and "Stage" open it, "Tavo" spins near the end, and after 118 seconds the slide
// show starts by itself. Tab does nothing outside the slide show.
//
// Slots: 0 to 3 the picture stories, 4 the slides, 5 to 7 the logos, 8 the text.
#pragma once

#include "lectures/lecture.h"

class visual_lecture : public lecture {
public:
    visual_lecture();

    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    HRESULT compose(gfx::Device* device, DWORD time_ms) override;

    static constexpr int text_slot = 8;
    // Frames the closing logo was shown in, by every visual lecture of the process.
    static int& closing_spins();
};
