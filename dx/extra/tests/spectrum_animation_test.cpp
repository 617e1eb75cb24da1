// How the spectrum moves: its colour drift, its blocks and their relaunches, worked out here
// again from the rules with the host's generator seeded alike, and its camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "host/dxscene.h"
#include "spectrum_test_support.h"

namespace {

using spectrum_test::color;
using spectrum_test::height;

// --- the rules, written out again ------------------------------------------------------

struct rgba {
    float r, g, b, a;
};

rgba from_argb(gfx::DWORD w) {
    return {((w >> 16) & 0xFF) / 255.0f, ((w >> 8) & 0xFF) / 255.0f, (w & 0xFF) / 255.0f, ((w >> 24) & 0xFF) / 255.0f};
}
gfx::DWORD byte_of(float v) { return v >= 1 ? 255u : v <= 0 ? 0u : static_cast<gfx::DWORD>(std::lround(v * 255.0f)); }
gfx::DWORD to_argb(const rgba& c) { return byte_of(c.a) << 24 | byte_of(c.r) << 16 | byte_of(c.g) << 8 | byte_of(c.b); }

rgba ring_of(int ring, const rgba& base) {
    const float x = ring * (0.9f / 7) + 0.12f;
    const auto mix = [x](float from, float to) { return from * (1 - x) + to * x; };
    return {mix(base.r, 1), mix(base.g, 1), mix(base.b, 1), mix(base.a, 0.5f)};
}

// The whole animation as a model: heights, speeds and colours of both layers of every cell.
struct model {
    float h[2][7][16] = {}, speed[2][7][16] = {};
    gfx::DWORD col[2][7][16] = {};
    rgba base{1, 0, 0, 0.5f};
    int steps[3] = {256, 256, 256};
    float step = 0;
    int wraps = 0, relaunches = 0;

    void drift() {
        const gfx::DWORD w = to_argb(base);
        int value[3] = {int(w >> 16 & 0xFF), int(w >> 8 & 0xFF), int(w & 0xFF)};
        for (int k = 0; k < 3; ++k) {
            const int d = 1 + static_cast<int>(dxscene::random(0, 4) * 30 * step);
            if (value[k] + steps[k] > 255) {
                steps[k] = d;
                ++wraps;
            } else if (value[k] + steps[k] < 0) {
                steps[k] = -d;
            }
            value[k] += steps[k];
        }
        base = from_argb(0xFF000000u | gfx::DWORD(value[0] % 256) << 16 | gfx::DWORD(value[1] % 256) << 8 | gfx::DWORD(value[2] % 256));
    }

    void restore(float delta) {
        drift();
        step = delta;
        for (int a = 0; a < 7; ++a)
            for (int c = 0; c < 16; ++c) {
                rgba c1 = from_argb(col[1][a][c]);
                c1.a *= std::pow(0.97f, 30 * step);
                gfx::DWORD live = to_argb(c1);
                if (dxscene::random(0, 9) == 9 && h[1][a][c] < 0 && h[0][a][c] < -0.75f) {
                    h[0][a][c] = h[1][a][c];
                    col[0][a][c] = col[1][a][c];
                    speed[0][a][c] = speed[1][a][c];
                    h[1][a][c] = 0.01f;
                    speed[1][a][c] = dxscene::random(0, 2) * 1.5f;
                    live = to_argb(ring_of(a, base));
                    ++relaunches;
                }
                h[1][a][c] += speed[1][a][c] * step;
                speed[1][a][c] -= 2.8f * step;
                col[1][a][c] = live;
                rgba c0 = from_argb(col[0][a][c]);
                c0.a *= std::pow(0.85f, 30 * step);
                col[0][a][c] = to_argb(c0);
                h[0][a][c] += speed[0][a][c] * step;
                speed[0][a][c] -= 2.8f * step;
            }
    }
};

bool near_argb(gfx::DWORD x, gfx::DWORD y) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(x >> shift & 0xFF) - int(y >> shift & 0xFF)) > 1) return false;
    return true;
}

class SpectrumAnimation : public testing::Test {
protected:
    void SetUp() override {
        std::fill(std::begin(object_spectrum::color_steps), std::end(object_spectrum::color_steps), 256);
        ASSERT_EQ(s.init(&host.device), gfx::S_OK);
    }
    // One host frame of `seconds`, then the scene's restore.
    gfx::HRESULT run(double seconds) {
        host.host.advance(seconds);
        return s.restore(&host.device);
    }
    spectrum_test::host_on_recording_device host;
    object_spectrum s;
};

TEST_F(SpectrumAnimation, TheFirstDriftTurnsRedOverAndStartsGreenAndBlue) {
    ASSERT_EQ(run(0.05), gfx::S_OK);
    // Every step starts at 256, so each component passes 255 and takes a speed of 1 (the
    // step before the first restore is 0): red 255 wraps to 0, green and blue climb to 1.
    EXPECT_EQ(to_argb({s.base_color.r, s.base_color.g, s.base_color.b, s.base_color.a}), 0xFF000101u);
    for (int a = 0; a < spectrum::rings; ++a) {
        const rgba want = ring_of(a, {0, 1 / 255.0f, 1 / 255.0f, 1});
        EXPECT_NEAR(s.ring_color[a].r, want.r, 1e-6) << a;
        EXPECT_NEAR(s.ring_color[a].g, want.g, 1e-6) << a;
        EXPECT_NEAR(s.ring_color[a].a, want.a, 1e-6) << a;
    }
}

TEST_F(SpectrumAnimation, ASeededRunFollowsTheRulesBlockForBlock) {
    constexpr int frames = 600;
    constexpr double dt = 0.05;
    host::presenter::seed(2024);
    for (int i = 0; i < frames; ++i) ASSERT_EQ(run(dt), gfx::S_OK) << i;

    host::presenter::seed(2024);
    model m;
    for (int i = 0; i < frames; ++i) m.restore(static_cast<float>(dt));
    // The run went through what matters: relaunches, and colours wrapping past 255 after
    // the first time round.
    EXPECT_GT(m.relaunches, 100);
    EXPECT_GT(m.wraps, 3);

    EXPECT_NEAR(s.base_color.r, m.base.r, 1e-6);
    EXPECT_NEAR(s.base_color.g, m.base.g, 1e-6);
    EXPECT_NEAR(s.base_color.b, m.base.b, 1e-6);
    EXPECT_EQ(s.base_color.a, 1.0f);
    EXPECT_FLOAT_EQ(s.step, static_cast<float>(dt));
    for (int layer = 0; layer < 2; ++layer)
        for (int a = 0; a < 7; ++a)
            for (int c = 0; c < 16; ++c) {
                ASSERT_NEAR(height(s, layer, a, c), m.h[layer][a][c], 1e-4) << layer << " " << a << " " << c;
                ASSERT_NEAR(s.velocity[layer][a][c], m.speed[layer][a][c], 1e-4) << layer << " " << a << " " << c;
                ASSERT_TRUE(near_argb(color(s, layer, a, c), m.col[layer][a][c]))
                    << std::hex << color(s, layer, a, c) << " " << m.col[layer][a][c];
                // Every upper corner carries the block's height and colour; the others stay down.
                const auto& cell = s.cells[layer][a][c];
                for (const int k : spectrum::upper_vertices) {
                    ASSERT_EQ(cell[k].y, cell[0].y);
                    ASSERT_EQ(cell[k].diffuse, cell[0].diffuse);
                }
                for (const int k : {4, 5, 8, 9, 12, 13, 16, 17}) ASSERT_EQ(cell[k].y, 0.0f);
            }
}

// The first draws of a seeded generator: three speeds of the drift, then the first
// block's chance and, when it is 9, its launch speed.
unsigned seed_for(int chance, int launch) {
    for (unsigned seed = 1; seed < 100000; ++seed) {
        host::presenter::seed(seed);
        for (int k = 0; k < 3; ++k) dxscene::random(0, 4);
        if (dxscene::random(0, 9) != chance) continue;
        if (chance != 9 || dxscene::random(0, 2) == launch) return seed;
    }
    ADD_FAILURE() << "no seed gives " << chance << " then " << launch;
    return 0;
}

void place(object_spectrum& s, int layer, float h, float speed) {
    for (const int k : spectrum::upper_vertices) s.cells[layer][0][0][k].y = h;
    s.velocity[layer][0][0] = speed;
}

TEST_F(SpectrumAnimation, ABlockRelaunchesOnlyBelowTheGroundAndOnceItsCopyFellPastThreeQuarters) {
    struct relaunch_case {
        float live, copy;
        int chance;
        bool relaunched;
    };
    const relaunch_case cases[] = {
        {-0.1f, -1.0f, 9, true},
        {-0.1f, -1.0f, 4, false},   // the draw says no
        {0.2f, -1.0f, 9, false},    // still up
        {0.0f, -1.0f, 9, false},    // on the ground is not below it
        {-0.1f, -0.5f, 9, false},   // its copy is still near
        {-0.1f, -0.75f, 9, false},  // exactly at the line is not past it
    };
    constexpr float dt = 0.1f;
    for (const auto& c : cases) {
        object_spectrum t;
        ASSERT_EQ(t.init(&host.device), gfx::S_OK);
        place(t, 1, c.live, -0.5f);
        place(t, 0, c.copy, -2.0f);
        host::presenter::seed(seed_for(c.chance, 2));
        host.host.advance(dt);
        ASSERT_EQ(t.restore(&host.device), gfx::S_OK);
        const std::string which = std::to_string(c.live) + " / " + std::to_string(c.copy) + " / " + std::to_string(c.chance);
        if (c.relaunched) {
            // Launched at 0.01 with 2 x 1.5 up; its copy carries on from where the block was.
            EXPECT_NEAR(height(t, 1, 0, 0), 0.01f + 3.0f * dt, 1e-6) << which;
            EXPECT_NEAR(t.velocity[1][0][0], 3.0f - 2.8f * dt, 1e-6) << which;
            EXPECT_NEAR(height(t, 0, 0, 0), c.live - 0.5f * dt, 1e-6) << which;
            EXPECT_NEAR(t.velocity[0][0][0], -0.5f - 2.8f * dt, 1e-6) << which;
            const gfx::ColorValue& ring = t.ring_color[0];
            EXPECT_EQ(color(t, 1, 0, 0), to_argb({ring.r, ring.g, ring.b, ring.a})) << which;
        } else {
            EXPECT_NEAR(height(t, 1, 0, 0), c.live - 0.5f * dt, 1e-6) << which;
            EXPECT_NEAR(t.velocity[1][0][0], -0.5f - 2.8f * dt, 1e-6) << which;
            EXPECT_NEAR(height(t, 0, 0, 0), c.copy - 2.0f * dt, 1e-6) << which;
            EXPECT_EQ(color(t, 1, 0, 0), 0u) << which;
        }
    }
}

TEST_F(SpectrumAnimation, ARelaunchWithoutSpeedStaysAtOneHundredthForThatStepThenFalls) {
    constexpr float dt = 0.1f;
    place(s, 1, -0.2f, -1.0f);
    place(s, 0, -1.0f, -1.0f);
    host::presenter::seed(seed_for(9, 0));
    ASSERT_EQ(run(dt), gfx::S_OK);
    EXPECT_EQ(height(s, 1, 0, 0), 0.01f);
    EXPECT_NEAR(s.velocity[1][0][0], -2.8f * dt, 1e-6);
    ASSERT_EQ(run(dt), gfx::S_OK);
    EXPECT_LT(height(s, 1, 0, 0), 0.01f);
}

TEST_F(SpectrumAnimation, ColoursFadeTheLiveBlockSlowlyAndItsCopyFast) {
    for (const int layer : {0, 1})
        for (const int k : spectrum::upper_vertices) s.cells[layer][3][5][k].diffuse = 0xFF336699u;
    // At height 0 the block is not below the ground, so it keeps its colour whatever the draw.
    host::presenter::seed(5);
    ASSERT_EQ(run(1.0 / 30), gfx::S_OK);
    // A thirtieth of a second keeps 97 % of the live block's alpha and 85 % of its copy's.
    EXPECT_EQ(color(s, 1, 3, 5), 0xF7336699u);  // round(255 x 0.97) = 247
    EXPECT_EQ(color(s, 0, 3, 5), 0xD9336699u);  // round(255 x 0.85) = 217
}

TEST_F(SpectrumAnimation, TheCameraCirclesTheDiscOrLooksPastItOnTheWideScreen) {
    constexpr double t = 7.0;
    host.host.advance(t);
    const float eye_x = std::cos(0.7f), eye_z = std::sin(0.7f);
    const gfx::Vec3 disc_point{eye_x / 3, 0, eye_z / 3}, far_point{eye_x / 3, 0, 3.0f};
    for (const int width : {320, 1280}) {
        s._buffer_width = width;
        ASSERT_EQ(s.restore(&host.device), gfx::S_OK);
        EXPECT_FLOAT_EQ(s.time, static_cast<float>(t));
        const gfx::Matrix& view = host.memory().TransformValue(gfx::TS_VIEW);
        const gfx::Vec3 eye = gfx::Vec3TransformCoord({eye_x, 0.7f, eye_z}, view);
        EXPECT_NEAR(glm::length(eye), 0.0f, 1e-5) << "the eye is the view's origin";
        // The point looked at lies on the view axis, in front.
        const gfx::Vec3 at = gfx::Vec3TransformCoord(width == 1280 ? far_point : disc_point, view);
        const gfx::Vec3 other = gfx::Vec3TransformCoord(width == 1280 ? disc_point : far_point, view);
        EXPECT_NEAR(at.x, 0.0f, 1e-5) << width;
        EXPECT_NEAR(at.y, 0.0f, 1e-5) << width;
        EXPECT_GT(at.z, 0.0f) << width;
        EXPECT_GT(std::hypot(other.x, other.y), 0.05f) << width;
        // Up stays up.
        EXPECT_GT(gfx::Vec3TransformNormal({0, 1, 0}, view).y, 0.0f);
    }
    const gfx::Matrix projection = gfx::MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4, 1.0f, 0.5f, 10.0f);
    EXPECT_EQ(host.memory().TransformValue(gfx::TS_PROJECTION), projection);
    EXPECT_EQ(host.memory().TransformValue(gfx::TS_WORLD), gfx::MatrixIdentity());
}

}  // namespace
