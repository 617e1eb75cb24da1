// The water on the OpenGL device, with the data root the build fills: every technique of
// its effect builds and validates, the first tried is the one drawn, and what it draws reads
// as water: the floor picture tinted blue-green inside the pool, a stone deck outside it,
// and rings that move the picture where drops fell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gl_device.h"
#include "gfx/readback.h"
#include "host/loc.h"
#include "host/presenter.h"
#include "host/texture_loader.h"
#include "water.h"

namespace {

constexpr int size = 256;

struct pixel {
    int r, g, b;
};

class WaterGl : public testing::Test {
protected:
    void SetUp() override {
        earlier_root = host::data_root();
        host::set_data_root(TAVO_DATA_DIR);
        std::string error;
        device = gfx::GlDevice::CreateHidden(size, size, &error);
        ASSERT_TRUE(device) << error;
        host.attach(device.get(), size, size);
        // A light grey chequer for the pool's floor and the room: neutral, so any tint is
        // the water's, and sharp-edged, so any bending of the view shows.
        constexpr int edge = 64;
        ASSERT_EQ(device->CreateTexture(edge, edge, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &floor), gfx::S_OK);
        gfx::LockedRect locked;
        ASSERT_EQ(floor->LockRect(0, &locked, nullptr, 0), gfx::S_OK);
        for (int y = 0; y < edge; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < edge; ++x) row[x] = ((x / 4 + y / 4) % 2) ? 0xFFE0E0E0u : 0xFF909090u;
        }
        ASSERT_EQ(floor->UnlockRect(0), gfx::S_OK);
        dxscene::_captures(0, floor);
    }
    void TearDown() override {
        floor.Reset();
        host.attach(nullptr, size, size);
        host::set_data_root(earlier_root);
    }

    // `steps` steps of 0.05 s, then one frame over black.
    std::vector<std::uint32_t> run(water& w, int steps) {
        for (int i = 0; i < steps; ++i) {
            host.advance(0.05);
            EXPECT_EQ(w.restore(device.get()), gfx::S_OK);
        }
        EXPECT_EQ(device->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), gfx::S_OK);
        EXPECT_EQ(device->BeginScene(), gfx::S_OK);
        EXPECT_EQ(w.render(device.get(), floor), gfx::S_OK);
        EXPECT_EQ(device->EndScene(), gfx::S_OK);
        std::vector<std::uint32_t> pixels;
        EXPECT_EQ(gfx::ReadBackBuffer(*device, size, size, pixels), gfx::S_OK);
        return pixels;
    }
    // Where a point of the world shows on the back buffer, as `w` last drew; (-1, -1) when
    // it lies outside the view or behind the eye.
    static std::pair<int, int> on_screen(const water& w, gfx::Vec3 p) {
        const gfx::Vec4 clip = gfx::Vec3Transform(p, gfx::MatrixMultiply(w.view, w.projection));
        if (clip.w <= 0.0f) return {-1, -1};
        const int x = static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * size);
        const int y = static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * size);
        if (x < 0 || y < 0 || x >= size || y >= size) return {-1, -1};
        return {x, y};
    }
    static bool shown(std::pair<int, int> xy) { return xy.first >= 0; }
    static pixel at(const std::vector<std::uint32_t>& pixels, std::pair<int, int> xy) {
        const std::uint32_t p = pixels[static_cast<size_t>(xy.second * size + xy.first)];
        return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
    }

    std::string earlier_root;
    std::unique_ptr<gfx::GlDevice> device;
    host::presenter host;
    gfx::Ref<gfx::Texture> floor;
};

TEST_F(WaterGl, EveryTechniqueBuildsAndTheFirstTriedIsDrawn) {
    water w;
    ASSERT_EQ(w.init(device.get()), gfx::S_OK);
    gfx::EffectDesc desc;
    ASSERT_EQ(w.effect->GetDesc(&desc), gfx::S_OK);
    ASSERT_GE(desc.Techniques, 3u);
    for (gfx::UINT t = 0; t < desc.Techniques; ++t) {
        std::string why;
        EXPECT_EQ(w.effect->ValidateTechnique(t, &why), gfx::S_OK) << w.effect->TechniqueName(t) << ": " << why;
    }
    run(w, 1);
    EXPECT_EQ(w.technique, 2);
    EXPECT_STREQ(w.effect->TechniqueName(2), "Water");
}

TEST_F(WaterGl, EachTechniqueTintsThePoolAndTheDropsBendTheFloor) {
    for (const int technique : {2, 0, 1, 3}) {
        SCOPED_TRACE(technique);
        // Still water and rippled water, seen at the same moment from the same place.
        water still;
        still._limit = 0;
        still._inits = 1;  // no turn, so both look from the same place
        ASSERT_EQ(still.init(device.get()), gfx::S_OK);
        still.technique = technique;
        water rippled;
        rippled._inits = 1;
        ASSERT_EQ(rippled.init(device.get()), gfx::S_OK);
        rippled.technique = technique;
        host::presenter::seed(7);
        const std::vector<std::uint32_t> calm = run(still, 1);
        const double start = host.time();
        const std::vector<std::uint32_t> waves = run(rippled, 30);
        ASSERT_EQ(rippled.technique, technique);
        EXPECT_GT(host.time(), start);
        EXPECT_GT(rippled._counter, 2);

        // The pool, a ring of points on its far side (the near side lies below the view):
        // blue-green, the floor's grey tinted.
        int tinted = 0, points = 0;
        for (int k = 0; k < 16; ++k) {
            const float a = static_cast<float>(k) * 0.3927f;
            const auto xy = on_screen(still, {12.0f * std::cos(a), 0.0f, -8.0f + 12.0f * std::sin(a)});
            if (!shown(xy)) continue;
            const pixel p = at(calm, xy);
            ++points;
            if (p.b > p.r + 8 && p.g > p.r + 8) ++tinted;
        }
        EXPECT_EQ(points, 16);
        EXPECT_GE(tinted, points * 3 / 4) << tinted << " of " << points;

        // Across the pool's middle, the drops' rings move the chequer about.
        int changed = 0, looked = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const auto xy = on_screen(still, {-20.0f + 2.0f * x, 0.0f, -20.0f + 2.0f * y});
                if (!shown(xy) || std::hypot(-20.0f + 2.0f * x, -20.0f + 2.0f * y) > 24.0f) continue;
                ++looked;
                const pixel a = at(calm, xy), b = at(waves, xy);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) ++changed;
            }
        EXPECT_GE(looked, 100);
        EXPECT_GT(changed, looked / 10) << changed << " of " << looked;

        // Outside the round pool, toward the mesh's far corners, the programs lay a pale deck.
        if (technique != 3) {
            for (const float x : {-22.0f, 22.0f}) {
                const auto xy = on_screen(still, {x, 0.0f, -26.0f});
                ASSERT_TRUE(shown(xy)) << x;
                const pixel deck = at(calm, xy);
                EXPECT_GT(deck.r, 100) << x;
                EXPECT_LT(std::abs(deck.r - deck.b), 40) << x;
            }
        }
    }
}

}  // namespace
