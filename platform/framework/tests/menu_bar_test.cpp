// The menu from its table: labels, and clicks on entries giving their command numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "framework/menu.h"
#include "menu_bar.h"

namespace framework {
namespace {

// Tests the menu pieces built around a MenuTable: SplitMenuText turns entry text into a label and
// a shortcut, FindAccelerator maps a key and modifiers to a command, MenuState holds check marks,
// and MenuBar draws the table with Dear ImGui and returns the command clicked. MenuBarClicks runs
// whole frames with no window or renderer. Each Frame sets the mouse, builds the bar and returns
// its command, and LastDrawn then lists that frame's items with their rectangles, which Find and
// Click use to aim the next frames. A command of zero means nothing was chosen.
TEST(MenuText, SplitsLabelAndShortcutAndDropsMnemonicMarks) {
    struct Case {
        const char* text;
        const char* label;
        const char* shortcut;
    };
    // A single & is dropped, && stands for a literal &, and a tab separates label from shortcut;
    // with no tab the shortcut is empty.
    const Case cases[] = {
        {"&Go/stop\tEnter", "Go/stop", "Enter"},
        {"E&xit\tESC", "Exit", "ESC"},
        {"&Change device...\tF2", "Change device...", "F2"},
        {"Wireframe", "Wireframe", ""},
        {"Salt && pepper", "Salt & pepper", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const MenuLabel l = SplitMenuText(c.text);
        EXPECT_EQ(l.label, c.label) << c.text;
        EXPECT_EQ(l.shortcut, c.shortcut) << c.text;
    }
}

TEST(Accelerators, MatchKeyAndExactModifiers) {
    // Each row is key, modifier flags and command.
    const AcceleratorTable table = {{0x0D, 0, 40004}, {0x0D, ACCEL_ALT, 40003}, {'X', ACCEL_ALT, 40006}};
    EXPECT_EQ(FindAccelerator(table, 0x0D, 0), 40004u);
    EXPECT_EQ(FindAccelerator(table, 0x0D, ACCEL_ALT), 40003u);
    // Modifiers must match exactly: key 0x0D with Alt and Shift matches neither 0x0D row.
    EXPECT_EQ(FindAccelerator(table, 0x0D, ACCEL_ALT | ACCEL_SHIFT), 0u);
    // 'X' is bound only with Alt, so 'X' with no modifiers finds nothing.
    EXPECT_EQ(FindAccelerator(table, 'X', 0), 0u);
    EXPECT_EQ(FindAccelerator(table, 'X', ACCEL_ALT), 40006u);
}

TEST(MenuState, CheckMarksFollowTheApplication) {
    MenuState s;
    s.Check(149, true);
    s.Check(40018, true);
    // Unchecking after checking clears the mark; an id that was never checked reads as unchecked.
    s.Check(149, false);
    EXPECT_FALSE(s.IsChecked(149));
    EXPECT_TRUE(s.IsChecked(40018));
    EXPECT_FALSE(s.IsChecked(40019));
}

// Dear ImGui without a window or renderer: frames are built and thrown away, the mouse is
// set by hand.
class MenuBarClicks : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // With no ini file, no layout is read from or written to disk.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(400, 320);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // The font atlas must be built before NewFrame; the pixels themselves are not used again.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        menu_ = {{"&File", {{"&Go/stop\tEnter", 40004}, {"&Single step\tSpace", 40005}, {}, {"E&xit\tESC", 40006}}},
                 {"&Rendering", {{"Change object", 40032}, {"Wireframe", 149}}}};
    }
    void TearDown() override { ImGui::DestroyContext(context_); }

    // One frame with the mouse at (x, y), the left button as given; the command chosen.
    unsigned Frame(float x, float y, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(x, y);
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        // Draw returns the command chosen in this frame, or 0.
        const unsigned command = bar_.Draw(menu_, state_);
        // Render ends the frame; its draw data is thrown away.
        ImGui::Render();
        return command;
    }
    // Moves there, presses and releases; the command chosen on the way, if any.
    unsigned Click(const MenuBar::DrawnItem& item) {
        // Aims at the centre of the item's rectangle from the previous frame.
        const float x = (item.x0 + item.x1) / 2, y = (item.y0 + item.y1) / 2;
        // A first frame with the button up lets ImGui register the hover before the press.
        unsigned command = Frame(x, y, false);
        // Taking the maximum keeps a nonzero command from whichever frame gave it, since the other
        // frames return 0.
        command = std::max(command, Frame(x, y, true));
        command = std::max(command, Frame(x, y, false));
        // One more frame after the release lets a popup opened or closed by the click be drawn, so
        // LastDrawn shows it.
        return std::max(command, Frame(x, y, false));
    }
    const MenuBar::DrawnItem* Find(const std::string& label) const {
        for (const auto& item : bar_.LastDrawn())
            if (item.label == label) return &item;
        return nullptr;
    }

    ImGuiContext* context_ = nullptr;
    MenuTable menu_;
    MenuState state_;
    MenuBar bar_;
};

TEST_F(MenuBarClicks, ChoosingAnEntryGivesItsCommandNumber) {
    // The mouse is off screen; this frame only fills LastDrawn.
    Frame(-1, -1, false);
    ASSERT_NE(Find("File"), nullptr);
    ASSERT_NE(Find("Rendering"), nullptr);
    EXPECT_EQ(Find("Go/stop"), nullptr);  // closed popups show no entries

    // Opening a top-level menu chooses no command.
    EXPECT_EQ(Click(*Find("File")), 0u);
    const MenuBar::DrawnItem* step = Find("Single step");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->command, 40005u);
    EXPECT_EQ(Click(*step), 40005u);
    // Choosing an entry closes the popup, so the entry is no longer drawn.
    EXPECT_EQ(Find("Single step"), nullptr);  // the popup closed

    EXPECT_EQ(Click(*Find("Rendering")), 0u);
    ASSERT_NE(Find("Wireframe"), nullptr);
    EXPECT_EQ(Click(*Find("Wireframe")), 149u);
}

TEST_F(MenuBarClicks, TheBarIsAsHighAsTheRowsKeptForIt) {
    Frame(-1, -1, false);
    const MenuBar::DrawnItem* file = Find("File");
    ASSERT_NE(file, nullptr);
    // The label's rectangle must lie between 0 and Height().
    EXPECT_LE(file->y1, static_cast<float>(MenuBar::Height()));
    EXPECT_GE(file->y0, 0.0f);
}

}  // namespace
}  // namespace framework
