// The picture show: the picture story with the "storm" pictures on the left, "horror" on
// the right and "life" in the middle. On beats the live picture shows in the middle; on
// the other frames the "life" pictures take its place, but only in the middle of the
// timeline, so they flicker in and out while the side pictures change pace.
#pragma once

#include "stories/picture_story.h"

class picture_show : public picture_story {
public:
    picture_show();

    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;

    // The frame counter of every picture_show of the process.
    static story_rhythm& rhythm();
};
