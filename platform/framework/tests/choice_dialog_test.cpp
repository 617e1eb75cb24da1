// The choice dialog on Dear ImGui without a window or renderer: frames are built and
// thrown away, keys come as the window hands them over.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "choice_dialog.h"

namespace framework {
namespace {

// Each test gets a fresh Dear ImGui context with no .ini file, a 400 x 320 display, and 30 items
// named encoder0 to encoder29.
class ChoiceDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(400, 320);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // The font atlas texture must be built before NewFrame can run, even with no renderer
        // here.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        for (int i = 0; i < 30; ++i) items_.push_back("encoder" + std::to_string(i));
    }
    void TearDown() override { ImGui::DestroyContext(context_); }

    // One whole ImGui frame around Draw. It returns nullopt while the dialog waits, otherwise the
    // chosen index, or -1 on cancel (see the cases below).
    std::optional<long> Frame() {
        ImGui::NewFrame();
        const std::optional<long> decided = dialog_.Draw();
        ImGui::Render();
        return decided;
    }

    ImGuiContext* context_ = nullptr;
    std::vector<std::string> items_;
    ChoiceDialog dialog_;
};

TEST_F(ChoiceDialogTest, NamesTheEntryOkTakes) {
    EXPECT_EQ(dialog_.Picked(), "");
    // Open selects index 20 at once, before any frame is drawn, so Picked already names it.
    dialog_.Open("Video Compression", "Compressor:", items_, 20);
    EXPECT_EQ(dialog_.Picked(), "encoder20");
    EXPECT_EQ(dialog_.PickedLine(), "OK picks: encoder20");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(), std::nullopt) << "waits for the user";
    dialog_.MoveSelection(1);
    EXPECT_EQ(dialog_.PickedLine(), "OK picks: encoder21");

    // 99 is past the 30 items, so the selection falls back to index 0.
    dialog_.Open("t", "p", items_, 99);
    EXPECT_EQ(dialog_.Picked(), "encoder0") << "a selection beyond the list starts at the top";
}

// Keys handed over between two drawings, as a quick press comes: the next drawing decides.
TEST_F(ChoiceDialogTest, KeysDecideAtTheNextDrawing) {
    enum Key { Cancel, Accept, Up, Down };
    struct Case {
        const char* what;
        std::vector<Key> keys;
        long decided;
    };
    const Case cases[] = {
        {"escape", {Cancel}, -1},
        {"return", {Accept}, 20},
        {"down, return", {Down, Accept}, 21},
        {"up twice, return", {Up, Up, Accept}, 18},
        {"past the top", std::vector<Key>(25, Up), 0},
        {"past the end", std::vector<Key>(15, Down), 29},
        {"nothing moves after cancel", {Cancel, Down, Accept}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialog_.Open("Video Compression", "Compressor:", items_, 20);
        ASSERT_EQ(Frame(), std::nullopt);
        for (Key key : c.keys) {
            switch (key) {
            case Cancel: dialog_.Cancel(); break;
            case Accept: dialog_.Accept(); break;
            case Up: dialog_.MoveSelection(-1); break;
            case Down: dialog_.MoveSelection(1); break;
            }
        }
        // A case that ends on a move has not decided yet. The next frame stays undecided, and the
        // clamped selection is checked before Accept. For example, 25 Ups from 20 stop at 0, and
        // 15 Downs from 20 stop at 29.
        if (c.keys.back() == Up || c.keys.back() == Down) {
            EXPECT_EQ(Frame(), std::nullopt);
            EXPECT_EQ(dialog_.Picked(), items_[static_cast<std::size_t>(c.decided)]);
            dialog_.Accept();
        }
        // The decision shows only at the drawing after the keys, and then the dialog closes.
        EXPECT_EQ(Frame(), c.decided);
        EXPECT_FALSE(dialog_.IsOpen());
        // Once decided, later frames return nullopt rather than the same answer again.
        EXPECT_EQ(Frame(), std::nullopt) << "decided once";
    }
}

}  // namespace
}  // namespace framework
