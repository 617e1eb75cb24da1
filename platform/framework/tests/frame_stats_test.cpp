// The frame-statistics line.
#include <gtest/gtest.h>

#include "framework/frame_stats.h"

namespace framework {
namespace {

// Checks that FormatFrameStats builds one line from rate, size, formats and sample count: the rate
// to two decimals, the size, the first format, the second as adapter only when it differs, the
// depth format unless unknown, and the multisample count only above one.
TEST(FrameStats, FormatsRateSizeAndFormats) {
    struct Case {
        FrameStatsInput in;
        const char* text;
    };
    // 59.996 rounds up to 60.00 and 7.126 to 7.13; sample counts 0 and 1 both add nothing.
    const Case cases[] = {
        {{60.0f, 400, 300, gfx::FMT_X8R8G8B8, gfx::FMT_X8R8G8B8, gfx::FMT_D24S8, 0}, "60.00 fps (400x300), X8R8G8B8 (D24S8)"},
        {{59.996f, 400, 300, gfx::FMT_X8R8G8B8, gfx::FMT_X8R8G8B8, gfx::FMT_UNKNOWN, 0}, "60.00 fps (400x300), X8R8G8B8"},
        {{7.126f, 1024, 768, gfx::FMT_A8R8G8B8, gfx::FMT_X8R8G8B8, gfx::FMT_D16, 4},
         "7.13 fps (1024x768), A8R8G8B8 (adapter X8R8G8B8) (D16) (4x multisample)"},
        {{0.0f, 1, 1, gfx::FMT_R5G6B5, gfx::FMT_R5G6B5, gfx::FMT_UNKNOWN, 1}, "0.00 fps (1x1), R5G6B5"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFrameStats(c.in), c.text);
}

}  // namespace
}  // namespace framework
