// The host's slide show: an image series shown large (8 x 6 units in the scene's place),
// stepping by itself every 3 seconds unless `rate` says otherwise (-1: by hand). With
// `_mode` 1 it also shows its position ("3 / 8").
#pragma once

#include "host/export.h"
#include "host/image.h"

class TAVO_HOST_API slides : public image {
public:
    explicit slides(const char* file);
    slides(const char* dir, const char* prefix, int first, int last, const char* ext);
    ~slides() override;

    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
};
