// The menus shown by the host, frame by frame on a device in memory, and walked with the
// inputs the player hands on.
#include <gtest/gtest.h>

#include "gfx/types.h"
#include "host/menu.h"
#include "load_menu.h"
#include "menu_test_support.h"

namespace {

using menu_test::class_name;
using menu_test::reach_menu;

class MenuFrames : public testing::Test {
protected:
    void SetUp() override {
        root.write_script(menu_test::plain_script);
        testing::internal::CaptureStdout();
        load_menu();
        testing::internal::GetCapturedStdout();
    }
    menu_test::scratch_root root;
    menu_test::host_on_memory_device drawn;
};

TEST_F(MenuFrames, DotsTurnsItsDolphinOnFromTheFirstComposedFrame) {
    menu* dots = reach_menu("menu/dots");
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->_skip[10], 1);
    drawn.host.show(dots);
    EXPECT_EQ(dots->_skip[10], 1) << "showing is not composing";
    ASSERT_TRUE(gfx::Succeeded(drawn.host.frame()));
    EXPECT_EQ(dots->_skip[10], 0);

    // Every compose turns it on again, and says it went well.
    dots->_skip[10] = 1;
    EXPECT_EQ(dots->compose(&drawn.device, 0), 0);
    EXPECT_EQ(dots->_skip[10], 0);
    // The other children stay as the host's menu set them: not drawn with the menu.
    for (const int slot : {1, 2, 3, 4}) EXPECT_EQ(dots->_skip[slot], 1) << slot;
}

TEST_F(MenuFrames, SelectMediaComposesNothing) {
    menu* select = reach_menu("menu/tavo", {3, 7, 2});
    ASSERT_NE(select, nullptr);
    const int skip_before = select->_skip[10];
    EXPECT_EQ(select->compose(&drawn.device, 0), 0);
    EXPECT_EQ(select->_skip[10], skip_before);
    drawn.host.show(select);
    EXPECT_TRUE(gfx::Succeeded(drawn.host.frame()));
}

TEST_F(MenuFrames, TheTutorialLeadsToTheWavingFlag) {
    menu* tavo = reach_menu("menu/tavo");
    ASSERT_NE(tavo, nullptr);
    drawn.host.show(tavo);
    ASSERT_TRUE(gfx::Succeeded(drawn.host.frame()));

    // From "promotion" down to "tutorial", then in: the tutorial starts on "objects".
    EXPECT_EQ(drawn.host.input("arrow", "down"), 1);
    EXPECT_EQ(tavo->_selection, 3);
    EXPECT_EQ(drawn.host.input("key", "return"), 1);
    EXPECT_EQ(tavo->shown_slot(), 3);
    ASSERT_TRUE(gfx::Succeeded(drawn.host.frame()));

    // "objects", "models", "scenes", "effects".
    menu* tutorial = reach_menu("menu/tavo", {3});
    for (int i = 0; i < 3; ++i) drawn.host.input("arrow", "down");
    EXPECT_EQ(tutorial->_selection, 5);
    drawn.host.input("key", "return");
    EXPECT_EQ(tutorial->shown_slot(), 5);

    // Effects starts on its first entry; "wave" is the sixth.
    menu* effects = reach_menu("menu/tavo", {3, 5});
    for (int i = 0; i < 5; ++i) drawn.host.input("arrow", "down");
    EXPECT_EQ(effects->_selection, 6);
    drawn.host.input("key", "return");
    EXPECT_EQ(effects->shown_slot(), 6);
    EXPECT_EQ(class_name(effects->_scenes[effects->shown_slot()]), "object_flag");
    EXPECT_TRUE(gfx::Succeeded(drawn.host.frame()));

    drawn.host.input("key", "menu");
    EXPECT_EQ(tavo->shown_slot(), -1);
}

TEST_F(MenuFrames, AnEntryWithNothingBehindItIsStillOffered) {
    menu* tutorial = reach_menu("menu/tavo", {3});
    ASSERT_NE(tutorial, nullptr);
    drawn.host.show(tutorial);
    drawn.host.input("key", "return");  // "objects"
    menu* objects = reach_menu("menu/tavo", {3, 2});
    ASSERT_EQ(tutorial->shown_slot(), 2);

    // The cursor walks over every label, though no entry has a child.
    for (const int expected : {2, 3, 4}) {
        drawn.host.input("arrow", "down");
        EXPECT_EQ(objects->_selection, expected);
    }
    drawn.host.input("arrow", "down");
    EXPECT_EQ(objects->_selection, 4) << "the last entry";
    drawn.host.input("key", "return");
    EXPECT_EQ(objects->shown_slot(), -1) << "nothing to show";
    EXPECT_TRUE(gfx::Succeeded(drawn.host.frame()));
}

}  // namespace
