// What the third story and the picture show have in common: seven slots with three
// pictures (left, right and a larger one in the middle) above a small cylinder, the waving
// quad and the logo group, playing 20 seconds over and over. Over the timeline the left
// picture steps slowly while the right one steps fast, then the other way round; which
// pictures show in a frame follows a frame counter of the story's class.
#pragma once

#include <cstdint>

#include "gfx/device.h"
#include "host/dxscene.h"

// A frame counter and its divisor: frames whose count is a multiple of the divisor are
// "beats". Each story class has one for the whole process, never reset.
struct story_rhythm {
    std::uint64_t counter = 0;
    int divisor = 3;

    // Whether the current frame is a beat (a divisor below 1 counts as 1).
    bool beat() const { return divisor <= 1 || counter % static_cast<std::uint64_t>(divisor) == 0; }
};

class picture_story : public dxscene {
public:
    // The slots of the pictures.
    static constexpr int live_slot = 2, left_slot = 4, right_slot = 5, middle_slot = 6;

    HRESULT init(gfx::Device* device) override;
    HRESULT restore(gfx::Device* device) override;

protected:
    // Builds every slot but the pictures'; the derived story puts its pictures into slots
    // 4 to 6 and then calls place_pictures. (The pictures are not made in the arguments of
    // this constructor: a scene made there, before the story's own scene part exists,
    // would keep the host from taking the story onto its list of scenes.)
    picture_story();
    // Places the pictures in slots 2 and 4 to 6 (any may be null) and shows them without
    // their frames.
    void place_pictures();

    // Sets the pictures' rates for the story's fraction() (and hides the middle picture in
    // the first half); returns the fraction.
    double pace_pictures();
};
