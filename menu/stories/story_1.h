// The first story: the waving quad and a colour quad behind it, swelling from small to
// full size over its ten seconds. Drawn from both sides.
#pragma once

#include "gfx/device.h"
#include "host/dxscene.h"

class story_1 : public dxscene {
public:
    story_1();

    HRESULT init(gfx::Device* device) override;
    // Turns culling off, so the quads show from behind as well.
    HRESULT restore(gfx::Device* device) override;
    // Sizes the story by its fraction(), then draws the children.
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;

    // The story's scale at fraction `x` of its timeline.
    static gfx::Vec3 swell(double x);
};
