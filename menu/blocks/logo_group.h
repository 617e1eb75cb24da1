// A cylinder and a wave quad turning together about the view axis by half a turn over the
// group's timeline (a colour quad waits in slot 4, outside the slots drawn).
#pragma once

#include "gfx/device.h"
#include "host/dxscene.h"

class logo_group : public dxscene {
public:
    static constexpr float half_turn = 3.14f;

    logo_group();
    ~logo_group() override;

    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
};
