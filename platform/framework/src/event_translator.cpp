/*
 * Keeps the per-window state that SDL events lack. It tracks which mouse buttons it has reported
 * as pressed, and whether the last key press may type text. It uses this to turn each SDL event
 * into zero or more messages. Key events go through the accelerator table first. Mouse coordinates
 * are moved by the menu-bar height, and presses on the bar are dropped.
 */
#include "event_translator.h"

#include "framework/utf8.h"
#include "framework/virtual_keys.h"

namespace framework {

namespace {

// SDL's combined masks cover both left and right keys, so either Alt, Control or Shift sets the
// bit.
unsigned ModifiersOf(Uint16 mod) {
    unsigned m = 0;
    if (mod & KMOD_ALT) m |= ACCEL_ALT;
    if (mod & KMOD_CTRL) m |= ACCEL_CONTROL;
    if (mod & KMOD_SHIFT) m |= ACCEL_SHIFT;
    return m;
}

// Buttons other than left, right and middle become None, and the translator ignores them.
MouseButton ButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::None;
    }
}

unsigned BitOf(MouseButton b) {
    switch (b) {
    case MouseButton::Left: return MK_LBUTTON;
    case MouseButton::Right: return MK_RBUTTON;
    case MouseButton::Middle: return MK_MBUTTON;
    default: return 0;
    }
}

// Used to clear reported buttons that SDL no longer shows as down.
unsigned BitsOfState(Uint32 state) {
    unsigned bits = 0;
    if (state & SDL_BUTTON_LMASK) bits |= MK_LBUTTON;
    if (state & SDL_BUTTON_RMASK) bits |= MK_RBUTTON;
    if (state & SDL_BUTTON_MMASK) bits |= MK_MBUTTON;
    return bits;
}

// Keys that type a control character when pressed on their own.
char32_t ControlCharacterOf(unsigned vkCode) {
    switch (vkCode) {
    case vk::Back: return 0x08;
    case vk::Tab: return 0x09;
    case vk::Return: return 0x0D;
    case vk::Escape: return 0x1B;
    default: return 0;
    }
}

}  // namespace

std::vector<Message> EventTranslator::Translate(const SDL_Event& event) {
    std::vector<Message> out;
    switch (event.type) {
    case SDL_KEYDOWN: {
        const unsigned key = VirtualKeyFromSdl(event.key.keysym.sym);
        const unsigned mods = ModifiersOf(event.key.keysym.mod);
        // Keys with no virtual-key code never look up an accelerator.
        const unsigned command = key ? FindAccelerator(accelerators_, key, mods) : 0;
        // Text events follow their key events; this decides whether that key may type.
        swallowText_ = command != 0 || (mods & (ACCEL_ALT | ACCEL_CONTROL)) != 0;
        // An accelerator produces only its command, with no key-down and no character.
        if (command) {
            out.push_back(Message::Command(command));
            break;
        }
        if (key) out.push_back(Message::Key(MessageType::KeyDown, key));
        // These keys get their character from the key event itself, unless Alt or Control is held.
        if (const char32_t c = ControlCharacterOf(key); c && !(mods & (ACCEL_ALT | ACCEL_CONTROL)))
            out.push_back(Message::Char(c));
        break;
    }
    // Key-up is sent even for keys whose key-down became a command.
    case SDL_KEYUP: {
        if (const unsigned key = VirtualKeyFromSdl(event.key.keysym.sym)) out.push_back(Message::Key(MessageType::KeyUp, key));
        break;
    }
    case SDL_TEXTINPUT: {
        // Only the next text event after a swallowing key press is dropped, and the flag is
        // cleared when it is.
        if (swallowText_) {
            swallowText_ = false;
            break;
        }
        for (char32_t c : DecodeUtf8(event.text.text)) out.push_back(Message::Char(c));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Buttons other than left, right and middle give no message at all.
        const MouseButton b = ButtonOf(event.button.button);
        if (b == MouseButton::None) break;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // Moves y into client coordinates. With a 20-row menu bar, a window y of 15 becomes -5.
        const int y = event.button.y - topMargin_;
        // A press on the menu bar belongs to the menu; a release goes wherever the press went.
        if (down && y < 0) break;
        // A release whose press was never reported (for example, one on the menu bar) is dropped
        // too, so the client never sees a release without a press.
        if (!down && !(buttons_ & BitOf(b))) break;
        // buttons_ is updated before the message, so the message already shows the new button
        // state.
        buttons_ = down ? (buttons_ | BitOf(b)) : (buttons_ & ~BitOf(b));
        out.push_back(Message::Mouse(down ? MessageType::MouseDown : MessageType::MouseUp, event.button.x, y, b, buttons_));
        break;
    }
    case SDL_MOUSEMOTION: {
        const int y = event.motion.y - topMargin_;
        // A release the window never saw (outside it, uncaptured) shows in the state here.
        buttons_ &= BitsOfState(event.motion.state);
        const unsigned held = buttons_;
        // Over the menu bar, motion is sent only while a button is held. A drag that started in
        // the client area keeps its negative y values.
        if (y < 0 && !held) break;
        out.push_back(Message::Mouse(MessageType::MouseMove, event.motion.x, y, MouseButton::None, held));
        break;
    }
    // Both quitting the application and closing the window become the same Close message.
    case SDL_QUIT: out.push_back(Message::Close()); break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) out.push_back(Message::Close());
        break;
    default: break;
    }
    return out;
}

}  // namespace framework
