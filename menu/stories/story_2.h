// The second story: two cylinders spinning against each other about the view axis, in
// front of the logo group and a colour quad.
#pragma once

#include "gfx/device.h"
#include "host/dxscene.h"

class story_2 : public dxscene {
public:
    story_2();

    HRESULT init(gfx::Device* device) override;
    HRESULT restore(gfx::Device* device) override;
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
};
