// Navigating the host's menu through handle, as the player's keys do.
#include <gtest/gtest.h>

#include "host/menu.h"
#include "probe_scene.h"

namespace {

struct test_menu : menu {
    test_menu() {
        clear(table);
        table[1][1] = "introduction";
        table[1][3] = "codecs";
        table[1][4] = "retrieval";
        table[1][7] = "intelligent multimedia";
        _table = &table;
        _lines = 8;
        _selection = 1;
        _scenes[1] = &lecture;
        _scenes[4] = &story;
        // slot 3 has a label but no child; slot 7 neither counts as lying beyond _lines
    }
    text_table table;
    probe_scene lecture{"lecture"}, story{"story"};
};

TEST(Menu, ArrowsMoveBetweenEntriesWithinLines) {
    test_menu m;
    EXPECT_EQ(m.handle("arrow", "down"), 1);
    EXPECT_EQ(m._selection, 3);  // column 2 has no label
    m.handle("arrow", "down");
    EXPECT_EQ(m._selection, 4);
    m.handle("arrow", "down");
    EXPECT_EQ(m._selection, 7);
    m.handle("arrow", "down");
    EXPECT_EQ(m._selection, 7);  // the last entry stays
    m._lines = 5;
    m._selection = 4;
    m.handle("arrow", "down");
    EXPECT_EQ(m._selection, 4);  // column 7 lies beyond _lines
    m.handle("arrow", "up");
    m.handle("arrow", "up");
    m.handle("arrow", "up");
    EXPECT_EQ(m._selection, 1);
}

TEST(Menu, ReturnShowsTheChildAndBackReturns) {
    test_menu m;
    EXPECT_EQ(m.shown_slot(), -1);
    m.handle("key", "return");
    EXPECT_EQ(m.shown_slot(), 1);
    // Inputs now go to the child; what it takes stays with it.
    m.lecture.handle_result = 0;
    EXPECT_EQ(m.handle("key", "space"), 0);
    EXPECT_EQ(m.handle("key", "back"), 0);
    EXPECT_EQ(m.shown_slot(), 1);
    ASSERT_EQ(m.lecture.inputs.size(), 2u);
    EXPECT_EQ(m.lecture.inputs[1], (std::pair<std::string, std::string>{"key", "back"}));
    // "back" that the child does not take returns to the menu.
    m.lecture.handle_result = -1;
    EXPECT_EQ(m.handle("key", "back"), 1);
    EXPECT_EQ(m.shown_slot(), -1);
    // Arrows move the cursor again, not the child.
    m.handle("arrow", "down");
    EXPECT_EQ(m.lecture.inputs.size(), 3u);
    EXPECT_EQ(m._selection, 3);
}

TEST(Menu, AnEntryWithoutAChildShowsNothing) {
    test_menu m;
    m._selection = 3;
    EXPECT_EQ(m.handle("key", "return"), 1);
    EXPECT_EQ(m.shown_slot(), -1);
    EXPECT_FALSE(m.show(9));
    EXPECT_FALSE(m.show(-1));
}

TEST(Menu, MenuKeyReturnsFromNestedMenusAtOnce) {
    test_menu outer;
    auto inner = std::make_unique<test_menu>();
    outer._scenes[4] = inner.get();
    outer._selection = 4;
    outer.handle("key", "return");
    outer.handle("key", "return");  // the inner menu shows its first entry
    EXPECT_EQ(inner->shown_slot(), 1);
    EXPECT_EQ(outer.handle("key", "back"), 1);  // the lecture does not take it: inner goes back
    EXPECT_EQ(inner->shown_slot(), -1);
    EXPECT_EQ(outer.shown_slot(), 4);
    outer.handle("key", "return");
    EXPECT_EQ(outer.handle("key", "menu"), 1);
    EXPECT_EQ(outer.shown_slot(), -1);
    EXPECT_EQ(inner->shown_slot(), -1);
    EXPECT_EQ(outer.handle("key", "back"), -1);  // the top menu leaves it to its container
}

TEST(Menu, EntryChildrenAreNotDrawnWithTheMenu) {
    test_menu m;
    for (int slot = 0; slot < dxscene::slots; ++slot) EXPECT_EQ(m._skip[slot], 1);
    EXPECT_EQ(m._mode, 1);
}

}  // namespace
