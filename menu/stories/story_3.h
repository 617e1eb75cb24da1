// The third story: the picture story with three empty picture scenes, which show the
// texture the story is drawn with (the live video). On beats every picture is hidden; on
// the other frames the side pictures and the middle one show, so the pictures flicker, and
// faster in the second half.
#pragma once

#include "stories/picture_story.h"

class story_3 : public picture_story {
public:
    story_3();

    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;

    // The frame counter of every story_3 of the process.
    static story_rhythm& rhythm();
};
