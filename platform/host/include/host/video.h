// The host's video scene: wraps an inner scene (slot 0) and draws it with the newest frame
// of the host's video input (a camera, a file or a test picture) as its texture.
#pragma once

#include "host/dxscene.h"
#include "host/export.h"

class TAVO_HOST_API video : public dxscene {
public:
    explicit video(dxscene* inner);
    ~video() override;

    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
};
