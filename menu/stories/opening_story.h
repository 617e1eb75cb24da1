// The story a presentation opens with: a spinning cylinder and the waving quad in front of
// the logo group, with a colour quad off to the left that keeps growing for as long as the
// process runs.
#pragma once

#include "gfx/device.h"
#include "host/dxscene.h"

class opening_story : public dxscene {
public:
    opening_story();

    HRESULT init(gfx::Device* device) override;
    HRESULT restore(gfx::Device* device) override;
    // Grows slot 4 by `growth`, then draws the children.
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;

    static constexpr float growth = 0.008f;
    // The scale of slot 4: shared by every opening story of the process, 1 at first, grown
    // by every frame any of them draws and never reset.
    static float& growing_scale();
};
