// The logo group: what it holds, and its turn about the view axis by its timeline.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "blocks/colour_quad.h"
#include "blocks/cylinder.h"
#include "blocks/logo_group.h"
#include "blocks/wave_quad.h"
#include "blocks_test_support.h"

namespace {

using blocks_test::host_on_recording_device;

// Slot 0 holds a cylinder in mode 0, slot 1 a wave quad and slot 4 a colour quad with no picture
// file; the rest are empty and none is skipped. The count of 2 covers only the first two slots,
// which is why slot 4 stays undrawn. Before any frame the transform is exactly a uniform half
// scale, so the tolerance is zero.
TEST(LogoGroup, HoldsACylinderAndAWaveQuadDrawnAndAColourQuadAside) {
    logo_group group;
    EXPECT_EQ(group._count, 2);
    const auto* spinning = dynamic_cast<cylinder*>(group._scenes[0]);
    ASSERT_NE(spinning, nullptr);
    EXPECT_EQ(spinning->mode, 0);
    EXPECT_NE(dynamic_cast<wave_quad*>(group._scenes[1]), nullptr);
    const auto* aside = dynamic_cast<colour_quad*>(group._scenes[4]);
    ASSERT_NE(aside, nullptr);
    EXPECT_FALSE(aside->has_file());
    for (const int empty : {2, 3, 5, 6, 7, 8, 9, 10, 11}) EXPECT_EQ(group._scenes[empty], nullptr) << empty;
    for (int i = 0; i < dxscene::slots; ++i) EXPECT_EQ(group._skip[i], 0) << i;
    blocks_test::expect_matrix_near(group.local_transform(), gfx::MatrixScaling(0.5f, 0.5f, 0.5f), 0.0f, "before any frame");
}

class LogoGroupTurn : public testing::TestWithParam<double> {};

// The timeline runs 10 seconds from now, and advancing the host's clock by 10 times the fraction
// puts the group at that fraction. The fraction is checked before rendering, so a clock that is
// off fails here and not in the matrix.
TEST_P(LogoGroupTurn, TurnsAboutTheViewAxisByHalfATurnOverItsTimeline) {
    const double fraction = GetParam();
    host_on_recording_device host;
    logo_group group;
    group.interval(dxscene::now(), 10.0);
    host.host.advance(10.0 * fraction);
    ASSERT_NEAR(group.fraction(), fraction, 1e-9);
    ASSERT_EQ(group.render(&host.device, nullptr), gfx::S_OK);

    // The angle grows linearly to 3.14 at the end of the timeline. At fraction 0.25 it is 0.785,
    // applied after the half scale.
    const float angle = 3.14f * static_cast<float>(fraction);
    const gfx::Matrix want =
        gfx::MatrixMultiply(gfx::MatrixScaling(0.5f, 0.5f, 0.5f), gfx::MatrixRotationAxis(gfx::Vec3{0.0f, 0.0f, 0.5f}, angle));
    blocks_test::expect_matrix_near(group.local_transform(), want, 1e-6f, "fraction " + std::to_string(fraction));
    // A turn about z: a point on x stays in the plane z = 0, at the angle asked.
    const gfx::Vec3 turned = gfx::Vec3TransformCoord({2.0f, 0.0f, 0.0f}, group.local_transform());
    EXPECT_NEAR(turned.z, 0.0f, 1e-6);
    // The point (2, 0, 0) is scaled to (1, 0, 0), and a turn by a lands it at (cos a, sin a, 0).
    // Every angle here is below 3.1416, so atan2 gives the angle back unwrapped; at fraction 0.9
    // the angle is 2.826.
    EXPECT_NEAR(std::atan2(turned.y, turned.x), angle, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Fractions, LogoGroupTurn, testing::Values(0.0, 0.25, 0.5, 0.9));

TEST(LogoGroup, DrawsTheCylinderAndTheWaveQuadOnly) {
    host_on_recording_device host;
    // The helper leaves the device inside a scene for hooks, and the host's frame opens its own,
    // so the helper's scene is ended first.
    host.end_scene();
    logo_group group;
    host.host.show(&group);
    ASSERT_EQ(host.host.frame(), gfx::S_OK);
    std::vector<std::vector<std::string>> draws;
    for (const auto& call : host.device.CallsTo("DrawPrimitive")) draws.push_back(call.args);
    // The draws are two strips in slot order: 98 triangles for the cylinder, then 2 for the wave
    // quad. The colour quad in slot 4 adds none.
    EXPECT_EQ(draws, (std::vector<std::vector<std::string>>{{"PT_TRIANGLESTRIP", "0", "98"}, {"PT_TRIANGLESTRIP", "0", "2"}}));
    host.host.show(nullptr);
    // The cylinder's shared buffer outlives this group, so it is reset here and the buffer made on
    // this test's device is not kept.
    cylinder::shared().vertices.Reset();
}

}  // namespace
