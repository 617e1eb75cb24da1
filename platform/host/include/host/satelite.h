// The host's small procedural mesh, chosen and shaped by its options:
//   mesh=circle   a ring of small blocks          mesh=tiger  a striped ring twisted like a
//                                                             torus knot
//   factor=F      thickness of the ring (0.2)     distort=1   the ring ripples with time
//   scale=S       overall size (1)                distance=D  radius of the ring (1)
// Options are read when built and again whenever they change (propagate).
#pragma once

#include <vector>

#include "host/dxscene.h"
#include "host/export.h"

class TAVO_HOST_API satelite : public dxscene {
public:
    explicit satelite(const char* options);
    ~satelite() override;

    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    void changed() override;

    struct shape {
        bool tiger = false;
        float factor = 0.2f;
        bool distort = false;
        float scale = 1.0f;
        float distance = 1.0f;
    };
    const shape& current_shape() const { return shape_; }

private:
    shape shape_;
};
