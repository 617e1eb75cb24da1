// The host's background: a full-window backdrop behind a presentation, a soft vertical
// gradient, or a picture when it is built with one. Its children are drawn over it.
#pragma once

#include <string>

#include "host/dxscene.h"
#include "host/export.h"

class TAVO_HOST_API background : public dxscene {
public:
    explicit background(const char* picture);
    ~background() override;

    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;

    // Top and bottom colours of the gradient.
    DWORD top = 0xFF1C3556;
    DWORD bottom = 0xFF04070D;

private:
    std::string picture_;
};
