/*
 * Checks that BackBufferSource turns a graphics device's back buffer into client-area grabs: a
 * grab of the buffer's size copies its pixels, a larger grab pads with opaque black, and a failed
 * device read becomes GrabFailure::CopyFailed.
 */
#include "capture/back_buffer_source.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/memory_device.h"
#include "gfx/recording_device.h"

namespace plink {
namespace {

TEST(BackBufferSourceTest, GrabsWhatTheBackBufferHoldsAndBlackBeyondIt) {
    gfx::MemoryDevice device(40, 30);
    // One opaque colour over the whole 40 x 30 buffer lets every grabbed pixel be compared against
    // it.
    ASSERT_EQ(device.Clear(gfx::CLEAR_TARGET, 0xFF336699u, 1.0f, 0), gfx::S_OK);
    const ClientAreaSource source = BackBufferSource(device);

    const ClientAreaGrab inside = source(40, 30);
    ASSERT_EQ(inside.failure, GrabFailure::None);
    EXPECT_EQ(inside.image.width, 40);
    EXPECT_EQ(inside.image.height, 30);
    ASSERT_TRUE(inside.image.Valid());
    EXPECT_TRUE(std::all_of(inside.image.pixels.begin(), inside.image.pixels.end(),
                            [](std::uint32_t p) { return p == 0xFF336699u; }));

    // A movie frame keeps its size when the window is smaller than it.
    const ClientAreaGrab larger = source(50, 35);
    ASSERT_EQ(larger.failure, GrabFailure::None);
    ASSERT_TRUE(larger.image.Valid());
    // Index 29 x 50 + 39 is the buffer's last pixel inside the 50-wide image; column 40 and row 30
    // lie past the buffer.
    EXPECT_EQ(larger.image.pixels[29 * 50 + 39], 0xFF336699u);
    EXPECT_EQ(larger.image.pixels[29 * 50 + 40], 0xFF000000u);
    EXPECT_EQ(larger.image.pixels[30 * 50 + 0], 0xFF000000u);
}

TEST(BackBufferSourceTest, AFailedReadIsAFailedCopy) {
    gfx::RecordingDevice device;
    device.FailNext("GetBackBuffer");
    EXPECT_EQ(BackBufferSource(device)(40, 30).failure, GrabFailure::CopyFailed);
    device.FailNext("GetRenderTargetData");
    EXPECT_EQ(BackBufferSource(device)(40, 30).failure, GrabFailure::CopyFailed);
    // The failures armed above were spent by the two grabs before, so this grab succeeds.
    EXPECT_EQ(BackBufferSource(device)(40, 30).failure, GrabFailure::None);
}

}  // namespace
}  // namespace plink
