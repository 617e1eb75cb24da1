// The introduction to the multimedia course: the same 125-second pattern as the
// demonstration, quieter. One logo ("multimedia") spins in as the opening ends, story 1
// plays again in the third phase, the slides are the course's eight pictures, and after
// 118 seconds they wait for the presenter: space starts them, space steps them.
//
// Slots: 0 to 3 the opening story, story 1, story 2 and story 1 again, 4 the slides, 5 the
// logo, 6 the text. No backdrop of its own.
#pragma once

#include "lectures/lecture.h"

class course_lecture : public lecture {
public:
    course_lecture();

    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    HRESULT compose(gfx::Device* device, DWORD time_ms) override;

    static constexpr int logo_slot = 5, text_slot = 6;
    static constexpr const char* slide_folder = "\\tavo\\present\\imm-intro";

protected:
    void draw_captions(double t) override;
};
