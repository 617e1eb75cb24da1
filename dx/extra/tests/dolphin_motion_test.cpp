// The dolphin's swim and blend as plain arithmetic: the weights at the ends and the middle
// of a beat, where the path puts it, how it is turned, and where the light comes from.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dolphin_motion.h"

namespace {

constexpr float pi = std::numbers::pi_v<float>;

gfx::Vec3 place(const gfx::Matrix& m, const gfx::Vec3& p) { return gfx::Vec3TransformCoord(p, m); }

TEST(DolphinMotion, TheWeightsSumToOneWithTheMiddlePoseAtRestAndAnEndAtEachPeak) {
    struct row {
        float s;
        dolphin_motion::blend_weights want;
    };
    const row rows[] = {
        {0.0f, {0.0f, 1.0f, 0.0f}},    {1.0f, {1.0f, 0.0f, 0.0f}},      {-1.0f, {0.0f, 0.0f, 1.0f}},
        {0.25f, {0.25f, 0.75f, 0.0f}}, {-0.25f, {0.0f, 0.75f, 0.25f}},
    };
    for (const row& r : rows) {
        const auto w = dolphin_motion::weights_for(r.s);
        EXPECT_FLOAT_EQ(w.first, r.want.first) << "s = " << r.s;
        EXPECT_FLOAT_EQ(w.middle, r.want.middle) << "s = " << r.s;
        EXPECT_FLOAT_EQ(w.last, r.want.last) << "s = " << r.s;
        EXPECT_FLOAT_EQ(w.first + w.middle + w.last, 1.0f) << "s = " << r.s;
    }
}

TEST(DolphinMotion, TheBeatAtTheHostsTimePicksTheWeights) {
    // sin(2t) = 0, 1 and -1.
    struct row {
        float t;
        float first, middle, last;
    };
    for (const row& r : {row{0.0f, 0, 1, 0}, row{pi / 4, 1, 0, 0}, row{3 * pi / 4, 0, 0, 1}, row{pi / 2, 0, 1, 0}}) {
        const auto frame = dolphin_motion::registers_at(r.t, gfx::MatrixIdentity(), gfx::MatrixIdentity());
        EXPECT_NEAR(frame.c[2].x, r.first, 1e-6f) << "t = " << r.t;
        EXPECT_NEAR(frame.c[2].y, r.middle, 1e-6f) << "t = " << r.t;
        EXPECT_NEAR(frame.c[2].z, r.last, 1e-6f) << "t = " << r.t;
        EXPECT_EQ(frame.c[2].w, 0.0f);
    }
}

TEST(DolphinMotion, AtTimeZeroItIsAtTheOriginPitchedBySixthOfARadian) {
    const gfx::Matrix m = dolphin_motion::swim_transform(0.0f);
    const gfx::Vec3 origin = place(m, {0, 0, 0});
    EXPECT_NEAR(origin.x, 0.0f, 1e-6f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-6f);
    EXPECT_NEAR(origin.z, 0.0f, 1e-6f);
    // A hundredth of the size; the snout (-x) turned by -1/6 about z, not about y.
    const gfx::Vec3 x_axis = gfx::Vec3TransformNormal({1, 0, 0}, m);
    EXPECT_NEAR(x_axis.x, 0.01f * std::cos(-1.0f / 6.0f), 1e-7f);
    EXPECT_NEAR(x_axis.y, 0.01f * std::sin(-1.0f / 6.0f), 1e-7f);
    EXPECT_NEAR(x_axis.z, 0.0f, 1e-7f);
    const gfx::Vec3 z_axis = gfx::Vec3TransformNormal({0, 0, 1}, m);
    EXPECT_NEAR(z_axis.z, 0.01f, 1e-7f);
}

TEST(DolphinMotion, HalfWayRoundThePathItIsTwentyUnitsDeepOnTheFarSide) {
    const float t = 3.0f * pi;
    const gfx::Vec3 origin = place(dolphin_motion::swim_transform(t), {0, 0, 0});
    EXPECT_NEAR(origin.x, 0.0f, 1e-5f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-5f);
    EXPECT_NEAR(origin.z, 20.0f, 1e-4f);
}

TEST(DolphinMotion, ThePathIsAnEllipseRoundTheMiddleOfTheScene) {
    for (float t = 0.0f; t < 6.0f * pi; t += 0.37f) {
        const gfx::Vec3 p = place(dolphin_motion::swim_transform(t), {0, 0, 0});
        const float phase = t / 3.0f;
        EXPECT_NEAR(p.x, -5.0f * std::sin(phase), 1e-4f) << t;
        EXPECT_NEAR(p.y, std::sin(2.0f * t) / 2.0f, 1e-4f) << t;
        EXPECT_NEAR(p.z, 10.0f - 10.0f * std::cos(phase), 1e-4f) << t;
        // On the ellipse of half-axes 5 and 10 round (0, 0, 10).
        EXPECT_NEAR(p.x * p.x / 25.0f + (p.z - 10.0f) * (p.z - 10.0f) / 100.0f, 1.0f, 1e-4f) << t;
        // The snout points along the path (the dolphin swims towards its -x).
        const gfx::Vec3 heading = gfx::Vec3TransformNormal({-1, 0, 0}, dolphin_motion::swim_transform(t));
        const gfx::Vec3 along{-5.0f * std::cos(phase), 0.0f, 10.0f * std::sin(phase)};
        EXPECT_GT(heading.x * along.x + heading.z * along.z, 0.0f) << t;
    }
}

TEST(DolphinMotion, TheLightComesFromAboveInTheModelsOwnSpace) {
    for (const float t : {0.0f, 1.0f, 2.5f, 7.0f}) {
        const gfx::Matrix m = dolphin_motion::swim_transform(t);
        const gfx::Vec4 l = dolphin_motion::light_in_model(m);
        EXPECT_NEAR(glm::length(l), 1.0f, 1e-5f) << t;
        EXPECT_EQ(l.w, 0.0f) << t;
        // Taken back into the world it points straight up.
        const gfx::Vec3 world = glm::normalize(gfx::Vec3TransformNormal({l.x, l.y, l.z}, m));
        EXPECT_NEAR(world.x, 0.0f, 1e-5f) << t;
        EXPECT_NEAR(world.y, 1.0f, 1e-5f) << t;
        EXPECT_NEAR(world.z, 0.0f, 1e-5f) << t;
    }
}

}  // namespace
