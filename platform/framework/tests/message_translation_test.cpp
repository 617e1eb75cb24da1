// SDL events as the application's message hook sees them: characters with their case,
// key releases with virtual-key codes, accelerators as command numbers, the mouse in
// client-area coordinates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "event_translator.h"
#include "framework/virtual_keys.h"
#include "recording_app.h"

namespace framework::testing {
namespace {

// Builds a keyboard event with only the type, key symbol and modifiers set; every other field
// stays zero from the value-initialisation of `e`.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// The copy stops one byte short of the buffer, so the last byte of the zeroed event always ends
// the string, even when `utf8` is longer than the buffer.
SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// The coordinates are window coordinates as SDL reports them; the translator, not this helper,
// takes away the top margin.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// `state` is an SDL button mask, such as SDL_BUTTON_LMASK, for the buttons held during the move.
SDL_Event Motion(int x, int y, Uint32 state) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    return e;
}

// The accelerator table of the demo.
AcceleratorTable DemoAccelerators() {
    // Each entry is key, modifier flag, command number. Escape and Alt+X give the same command,
    // and Return gives one command alone and another with Alt.
    return {{vk::Escape, 0, 40006}, {vk::F1, 0, 40001}, {vk::F2, 0, 40002}, {vk::Return, 0, 40004},
            {vk::Return, ACCEL_ALT, 40003}, {'X', ACCEL_ALT, 40006}};
}

// Tests run through the whole application, so each message is seen as the application's MsgProc
// receives it.
class MessageTranslation : public ::testing::Test {
protected:
    // The accelerator table is set before Start, and whatever start-up sent is cleared, so the
    // first Send of a test sees only its own event.
    void SetUp() override {
        app.SetAccelerators(DemoAccelerators());
        ASSERT_EQ(app.Start(), gfx::S_OK);
        app.messages.clear();
    }
    // Clears the record before handling the event, so the result holds only the messages this one
    // event produced, in order.
    std::vector<Message> Send(const SDL_Event& e) {
        app.messages.clear();
        app.HandleEvent(e);
        return app.messages;
    }
    RecordingApp app;
};

TEST_F(MessageTranslation, TypedTextGivesCharactersWithTheirCase) {
    // Five bytes give four characters: the two-byte sequence C3 A9 decodes to the single code
    // point U+00E9.
    const auto messages = Send(Text("oO'\xC3\xA9"));  // o, O, apostrophe, e acute
    ASSERT_EQ(messages.size(), 4u);
    const char32_t expected[] = {U'o', U'O', U'\'', U'\u00E9'};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(messages[i].type, MessageType::Char);
        EXPECT_EQ(messages[i].character, expected[i]) << i;
    }
}

TEST_F(MessageTranslation, KeyReleaseGivesTheVirtualKeyCode) {
    struct Case {
        SDL_Keycode sym;
        unsigned vkCode;
    };
    // Letters are their upper-case ASCII codes whatever the case typed.
    const Case cases[] = {{SDLK_o, 0x4F}, {SDLK_p, 0x50}, {SDLK_r, 0x52}, {SDLK_a, 0x41}, {SDLK_z, 0x5A},
                          {SDLK_0, 0x30}, {SDLK_9, 0x39}, {SDLK_SPACE, 0x20}, {SDLK_RETURN, 0x0D}, {SDLK_ESCAPE, 0x1B},
                          {SDLK_F1, 0x70}, {SDLK_F12, 0x7B}, {SDLK_LEFT, 0x25}, {SDLK_DOWN, 0x28}, {SDLK_QUOTE, 0xDE},
                          {SDLK_LSHIFT, 0x10}};
    for (const Case& c : cases) {
        // Shift is held on every release to show that the code does not follow the modifiers; a
        // letter gives its upper-case code, SDLK_o gives 0x4F.
        const auto messages = Send(Key(SDL_KEYUP, c.sym, KMOD_LSHIFT));
        ASSERT_EQ(messages.size(), 1u) << c.sym;
        EXPECT_EQ(messages[0].type, MessageType::KeyUp);
        EXPECT_EQ(messages[0].key, c.vkCode) << SDL_GetKeyName(c.sym);
    }
}

TEST_F(MessageTranslation, AcceleratorsBecomeTheirCommandsAndTypeNothing) {
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        unsigned command;
    };
    const Case cases[] = {{SDLK_ESCAPE, KMOD_NONE, 40006}, {SDLK_F1, KMOD_NONE, 40001},  {SDLK_F2, KMOD_NONE, 40002},
                          {SDLK_RETURN, KMOD_NONE, 40004}, {SDLK_RETURN, KMOD_LALT, 40003}, {SDLK_x, KMOD_LALT, 40006},
                          {SDLK_x, KMOD_RALT, 40006}};
    for (const Case& c : cases) {
        // An accelerator's key-down gives exactly one message, a Command, and no KeyDown. Right
        // Alt matches the table's Alt flag just as left Alt does.
        auto messages = Send(Key(SDL_KEYDOWN, c.sym, c.mod));
        ASSERT_EQ(messages.size(), 1u) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(messages[0].type, MessageType::Command);
        EXPECT_EQ(messages[0].command, c.command) << SDL_GetKeyName(c.sym);
    }
    // The text a window system may still send for Alt+X types nothing.
    Send(Key(SDL_KEYDOWN, SDLK_x, KMOD_LALT));
    // The Alt+X key-down is sent first, so the text event that follows is the one the translator
    // drops.
    EXPECT_TRUE(Send(Text("x")).empty());
}

TEST_F(MessageTranslation, KeysWithoutAcceleratorGoDownAndType) {
    // Plain X has no entry in the table, so it goes down as KeyDown with the upper-case code 'X'.
    auto messages = Send(Key(SDL_KEYDOWN, SDLK_x));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, MessageType::KeyDown);
    EXPECT_EQ(messages[0].key, 'X');
    messages = Send(Text("x"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].character, U'x');

    // Control with a letter types nothing; Shift+Enter is no accelerator here and types a return.
    Send(Key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL));
    // As with Alt+X, the Control key-down comes before the text it would have typed, and that text
    // is dropped.
    EXPECT_TRUE(Send(Text("c")).empty());
    // The table has Return only with no modifier or with Alt. Shift+Return matches neither, so the
    // key-down itself gives two messages: KeyDown, then the character '\r'.
    messages = Send(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LSHIFT));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].key, vk::Return);
    EXPECT_EQ(messages[1].type, MessageType::Char);
    EXPECT_EQ(messages[1].character, U'\r');
}

TEST_F(MessageTranslation, CommandsReachTheFrameworkAfterTheApplication) {
    // Enter is go/stop: the application sees the command, then the framework stops moving.
    Send(Key(SDL_KEYDOWN, SDLK_RETURN));
    // The first Enter gives command 40004, which the framework handles after the application has
    // recorded it, turning frame moving off. The second Enter turns it back on.
    EXPECT_FALSE(app.m_bFrameMoving);
    Send(Key(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_TRUE(app.m_bFrameMoving);
}

TEST(EventTranslator, MouseMessagesAreInClientCoordinatesBelowTheMenuBar) {
    EventTranslator t;
    // A margin of 20 moves every y up by 20: a press at 50 becomes 30, a move at 70 becomes 50,
    // and a move at 5 becomes -15.
    t.SetTopMargin(20);

    auto m = t.Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 50));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, MessageType::MouseDown);
    EXPECT_EQ(m[0].button, MouseButton::Left);
    EXPECT_EQ(m[0].x, 10);
    EXPECT_EQ(m[0].y, 30);
    EXPECT_EQ(m[0].buttons, MK_LBUTTON);

    m = t.Translate(Motion(15, 70, SDL_BUTTON_LMASK));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, MessageType::MouseMove);
    EXPECT_EQ(m[0].y, 50);
    EXPECT_EQ(m[0].buttons, MK_LBUTTON);

    // A drag that leaves over the menu bar still belongs to the client area.
    m = t.Translate(Motion(15, 5, SDL_BUTTON_LMASK));
    ASSERT_EQ(m.size(), 1u);
    // While the left button is held, the move still reaches the client even though y is above the
    // margin, so client y is negative.
    EXPECT_EQ(m[0].y, -15);
    m = t.Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 15, 5));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, MessageType::MouseUp);
    // After the release no button is held, so the mask is 0.
    EXPECT_EQ(m[0].buttons, 0u);

    // Presses and moves over the menu bar are the menu's.
    EXPECT_TRUE(t.Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 19)).empty());
    // The right press at y = 19 lies inside the 20-pixel margin, so it yields nothing. The move
    // and the release of that same button then yield nothing either.
    EXPECT_TRUE(t.Translate(Motion(10, 10, SDL_BUTTON_RMASK)).empty());
    EXPECT_TRUE(t.Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 19)).empty());

    // Right and middle buttons, held together.
    t.Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 21));
    // The right press at y = 21 is client y 1, just below the margin. The middle press's message
    // carries both held buttons in its mask.
    m = t.Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 21));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].button, MouseButton::Middle);
    EXPECT_EQ(m[0].buttons, MK_RBUTTON | MK_MBUTTON);
}

// An SDL_QUIT and a window-close event each become one Close message.
TEST(EventTranslator, WindowCloseAndQuitAskToClose) {
    EventTranslator t;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    auto m = t.Translate(quit);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, MessageType::Close);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    m = t.Translate(close);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, MessageType::Close);
}

}  // namespace
}  // namespace framework::testing
