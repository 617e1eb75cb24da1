// F1's key list as the user sees it in the default 400 x 300 window: every key's line is
// drawn inside the picture, the last one included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo_fixture.h"
#include "plink_gl_fixture.h"
#include "plink_menu.h"
#include "plink_status.h"

namespace plink::testing {
namespace {

constexpr int Width = 400, Height = 300;
constexpr int LineHeight = 16;  // the status font's rows of ink lie within this

// Pixels of the band [x0, x1) x [y, y + LineHeight) that differ between the two pictures.
int Changed(const Image& a, const Image& b, int x0, int x1, int y) {
    int n = 0;
    for (int j = std::max(y, 0); j < std::min(y + LineHeight, Height); ++j)
        for (int i = std::max(x0, 0); i < std::min(x1, Width); ++i)
            n += Rgb(a.At(static_cast<gfx::UINT>(i), static_cast<gfx::UINT>(j))) !=
                 Rgb(b.At(static_cast<gfx::UINT>(i), static_cast<gfx::UINT>(j)));
    return n;
}

TEST(PlinkHelpPicture, EveryKeyOfTheListIsDrawnInsideTheDefaultWindow) {
    DemoDirectory dir;
    GlDemo demo;
    ASSERT_EQ(demo.Created(), gfx::S_OK);
    demo.Char(U'h');  // the fixture hides the status text: show it again
    demo.Frames(2);
    const Image hint = demo.Screen(Width, Height);
    demo.Command(plink_commands::Help);
    demo.Frames(2);
    const Image help = demo.Screen(Width, Height);
    ASSERT_TRUE(demo.App().HelpShown());

    const std::vector<StatusPiece> pieces = demo.App().StatusText();
    const auto keys = KeyHelpLines();
    int found = 0;
    for (const StatusPiece& piece : pieces) {
        if (std::find(keys.begin(), keys.end(), piece.text) == keys.end()) continue;
        ++found;
        SCOPED_TRACE(piece.text);
        const int x = static_cast<int>(piece.x), y = static_cast<int>(piece.y);
        EXPECT_GE(x, 0);
        EXPECT_LE(y + LineHeight, Height) << "the line runs off the foot of the window";
        // The line reaches as far as the next piece on its row, or the window's edge.
        int right = Width;
        for (const StatusPiece& other : pieces)
            if (static_cast<int>(other.y) == y && other.x > piece.x) right = std::min(right, static_cast<int>(other.x));
        EXPECT_GT(Changed(hint, help, x, right, y), 20) << "nothing of the line is drawn at (" << x << ", " << y << ")";
    }
    EXPECT_EQ(found, static_cast<int>(keys.size())) << "every key's line is laid out";
    if (HasFailure()) ADD_FAILURE() << "pictures: " << Keep(hint, "help-hint") << ", " << Keep(help, "help");
}

}  // namespace
}  // namespace plink::testing
