// The player's keys, as the window delivers them, walking nested menus through the host's
// presenter: arrows move and enter, return enters, backspace goes back one level, Home
// goes back to the top.
#include <gtest/gtest.h>

#include "../player/input_map.h"
#include "framework/virtual_keys.h"
#include "gfx/memory_device.h"
#include "host/menu.h"
#include "host/presenter.h"
#include "probe_scene.h"

namespace {

namespace vk = framework::vk;

// A menu with entries in columns 1 to 3 of row 1; the cursor starts on the first.
struct three_entry_menu : menu {
    three_entry_menu(dxscene* first, dxscene* second, dxscene* third) {
        clear(table);
        table[1][1] = "first";
        table[1][2] = "second";
        table[1][3] = "third";
        _table = &table;
        _scenes[1] = first;
        _scenes[2] = second;
        _scenes[3] = third;
    }
    text_table table;
};

class PlayerKeys : public testing::Test {
protected:
    PlayerKeys() {
        host.attach(&device, 640, 480);
        host.show(&top);
        host.frame();
    }
    ~PlayerKeys() override { host.show(nullptr); }
    // A key going down in the window, then a frame.
    int press(unsigned key) {
        const auto input = tavo::input_for(framework::Message::Key(framework::MessageType::KeyDown, key));
        if (!input) return -2;
        const int taken = host.input(input->device, input->value);
        host.advance(0.05);
        host.frame();
        return taken;
    }

    gfx::MemoryDevice device{640, 480};
    host::presenter host;
    probe_scene leaf_a{"a"}, leaf_b{"b"}, leaf_c{"c"};
    three_entry_menu inner{&leaf_a, &leaf_b, &leaf_c};
    probe_scene other{"other"};
    three_entry_menu top{&other, &inner, nullptr};
};

TEST_F(PlayerKeys, ArrowsReturnAndBackspaceWalkTheMenus) {
    EXPECT_EQ(press(vk::Down), 1);
    EXPECT_EQ(top._selection, 2);
    EXPECT_EQ(press(vk::Return), 1);
    EXPECT_EQ(top.shown_slot(), 2);

    press(vk::Down);
    press(vk::Down);
    EXPECT_EQ(inner._selection, 3);
    press(vk::Up);
    EXPECT_EQ(inner._selection, 2);
    press(vk::Return);
    EXPECT_EQ(inner.shown_slot(), 2);
    EXPECT_GT(leaf_b.renders, 0) << "the entry's scene is drawn";

    // Backspace goes back one level, then another.
    press(vk::Back);
    EXPECT_EQ(inner.shown_slot(), -1);
    EXPECT_EQ(top.shown_slot(), 2);
    press(vk::Back);
    EXPECT_EQ(top.shown_slot(), -1);

    // The arrows right and left enter and leave as well.
    press(vk::Right);
    EXPECT_EQ(top.shown_slot(), 2);
    press(vk::Left);
    EXPECT_EQ(top.shown_slot(), -1);
}

TEST_F(PlayerKeys, HomeComesBackToTheTopFromAnyDepth) {
    press(vk::Down);
    press(vk::Return);
    press(vk::Return);  // the inner menu's first entry
    ASSERT_EQ(inner.shown_slot(), 1);
    ASSERT_EQ(top.shown_slot(), 2);
    EXPECT_EQ(press(vk::Home), 1);
    EXPECT_EQ(top.shown_slot(), -1);
    EXPECT_EQ(inner.shown_slot(), -1);
    // The next return enters from the top again, where the cursor was left.
    press(vk::Return);
    EXPECT_EQ(top.shown_slot(), 2);
    EXPECT_EQ(inner.shown_slot(), -1);
}

// A scene that takes the arrows itself: each one counts, none turns its page.
struct arrow_taker : probe_scene {
    arrow_taker() : probe_scene("taker") { handle_result = 1; }
};

TEST_F(PlayerKeys, ArrowsPageASceneThatLeavesThemAlone) {
    probe_scene pages{"pages"};
    host.show(&pages);
    const struct {
        unsigned key;
        int page;
    } steps[] = {
        {vk::Right, 1}, {vk::Down, 2}, {vk::Up, 1}, {vk::Left, 0},
        {vk::Left, dxscene::slots - 1},  // back from the first page: the last
        {vk::Right, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        EXPECT_EQ(press(step.key), step.page) << "the input counts as taken, with the new page";
        EXPECT_EQ(pages._mode, step.page);
    }
    EXPECT_EQ(pages.inputs.size(), std::size(steps)) << "the scene was asked first, every time";

    // Other keys the scene refuses stay refused, and turn nothing.
    EXPECT_EQ(press(vk::Space), -1);
    EXPECT_EQ(pages._mode, 0);

    arrow_taker taker;
    host.show(&taker);
    press(vk::Right);
    press(vk::Down);
    EXPECT_EQ(taker._mode, 0);
    EXPECT_EQ(taker.inputs.size(), 2u);
    host.show(&top);
}

TEST_F(PlayerKeys, InAMenuTheArrowsPageTheEntryShownNotTheMenu) {
    press(vk::Down);
    press(vk::Return);  // the inner menu
    press(vk::Return);  // its first entry
    ASSERT_EQ(inner.shown_slot(), 1);
    const int top_row = top._mode, inner_row = inner._mode;

    EXPECT_EQ(press(vk::Right), 1);
    EXPECT_EQ(press(vk::Down), 2);
    EXPECT_EQ(leaf_a._mode, 2);
    EXPECT_EQ(press(vk::Up), 1);
    EXPECT_EQ(leaf_a._mode, 1);
    EXPECT_EQ(inner.shown_slot(), 1) << "paging stays on the entry";
    // Left, which the entry leaves alone, is the menu's: back one level, no page turned.
    press(vk::Left);
    EXPECT_EQ(inner.shown_slot(), -1);
    EXPECT_EQ(leaf_a._mode, 1);
    // A menu's arrows are its cursor and never its page, even those it does not take.
    press(vk::Left);
    press(vk::Left);
    ASSERT_EQ(top.shown_slot(), -1);
    EXPECT_EQ(press(vk::Left), -1);
    EXPECT_EQ(top._mode, top_row);
    EXPECT_EQ(inner._mode, inner_row);
}

TEST(PlayerKeyMap, OnlyTheKeysScenesKnowBecomeInputs) {
    struct key_case {
        unsigned key;
        const char* device;
        const char* value;
    };
    const key_case mapped[] = {
        {vk::Space, "key", "space"}, {vk::Return, "key", "return"}, {vk::Tab, "key", "tab"},   {vk::Back, "key", "back"},
        {vk::Home, "key", "menu"},   {vk::Up, "arrow", "up"},       {vk::Down, "arrow", "down"}, {vk::Left, "arrow", "left"},
        {vk::Right, "arrow", "right"},
    };
    for (const auto& k : mapped) {
        const auto input = tavo::input_for(framework::Message::Key(framework::MessageType::KeyDown, k.key));
        ASSERT_TRUE(input) << k.key;
        EXPECT_STREQ(input->device, k.device);
        EXPECT_STREQ(input->value, k.value);
        // Only the key going down counts.
        EXPECT_FALSE(tavo::input_for(framework::Message::Key(framework::MessageType::KeyUp, k.key)));
    }
    for (const unsigned key : {vk::F5, vk::End, vk::Escape, unsigned{'A'}})
        EXPECT_FALSE(tavo::input_for(framework::Message::Key(framework::MessageType::KeyDown, key))) << key;
}

}  // namespace
