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
