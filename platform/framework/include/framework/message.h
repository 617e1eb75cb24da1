// The window messages an application's message hook receives.
//
// SDL events are turned into these small records so that a message hook reads like a
// classic window procedure: a typed character with its case, a key with its virtual-key
// code, a command with its number (from the menu or an accelerator), mouse buttons and
// motion in client-area pixels.
#pragma once

#include <cstdint>

namespace framework {

enum class MessageType {
    Char,       // a typed character (`character`)
    KeyDown,    // a key went down (`key`)
    KeyUp,      // a key was released (`key`)
    Command,    // a menu entry or an accelerator (`command`)
    MouseDown,  // `button` went down at (x, y)
    MouseUp,    // `button` was released at (x, y)
    MouseMove,  // the mouse moved to (x, y) with `buttons` held
    Close,      // the window is asked to close
};

enum class MouseButton { None, Left, Right, Middle };

// Bits of `Message::buttons`, numbered like the classic mouse-key state.
constexpr unsigned MK_LBUTTON = 0x01;
constexpr unsigned MK_RBUTTON = 0x02;
constexpr unsigned MK_MBUTTON = 0x10;

struct Message {
    MessageType type = MessageType::Char;
    char32_t character = 0;  // Char: the character as typed, upper or lower case
    unsigned key = 0;        // KeyDown, KeyUp: virtual-key code (virtual_keys.h)
    unsigned command = 0;    // Command: the command number
    int x = 0, y = 0;        // mouse messages: position from the top left of the client area
    MouseButton button = MouseButton::None;  // MouseDown, MouseUp
    unsigned buttons = 0;    // mouse messages: MK_ bits of the buttons held after the event

    static Message Char(char32_t c) {
        Message m;
        m.type = MessageType::Char;
        m.character = c;
        return m;
    }
    static Message Key(MessageType type, unsigned vk) {
        Message m;
        m.type = type;
        m.key = vk;
        return m;
    }
    static Message Command(unsigned command) {
        Message m;
        m.type = MessageType::Command;
        m.command = command;
        return m;
    }
    static Message Mouse(MessageType type, int x, int y, MouseButton button, unsigned buttons) {
        Message m;
        m.type = type;
        m.x = x;
        m.y = y;
        m.button = button;
        m.buttons = buttons;
        return m;
    }
    static Message Close() {
        Message m;
        m.type = MessageType::Close;
        return m;
    }
};

}  // namespace framework
