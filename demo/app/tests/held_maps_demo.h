// The demo with its offset maps and wet-areas requests under outside control, for tests
// and benchmarks that decide exactly what every pass draws.
#pragma once

#include "plink_app.h"

namespace plink::testing {

// The demo whose maps belong to the test while `held`: the animation keeps stepping, but
// what it asks of the maps and of the wet-areas image is ignored, so every pass draws the
// drops and the splash the test put there. The test writes through the base operations.
class HeldMapsDemo final : public CPlinkApp {
public:
    bool held = false;

    void ClearOffsetMaps() override {
        if (!held) CPlinkApp::ClearOffsetMaps();
    }
    bool PlaceDrop(int layer, double x, double y, double angle, double size, bool force) override {
        return !held && CPlinkApp::PlaceDrop(layer, x, y, angle, size, force);
    }
    void UploadOffsetMaps() override {
        if (!held) CPlinkApp::UploadOffsetMaps();
    }
    void SetSplash(double x, double y, double radius) override {
        if (!held) CPlinkApp::SetSplash(x, y, radius);
    }
    void RequestWetClear() override {
        if (!held) CPlinkApp::RequestWetClear();
    }

    gfx::Device& Device() { return *m_pd3dDevice; }
};

}  // namespace plink::testing
