// Virtual-key codes of key messages, numbered as on Windows: letters and digits are their
// upper-case ASCII codes ('O' = 0x4F), so a message hook can compare with 'O'.
#pragma once

#include <SDL_keycode.h>

namespace framework {

namespace vk {
constexpr unsigned Back = 0x08;
constexpr unsigned Tab = 0x09;
constexpr unsigned Return = 0x0D;
constexpr unsigned Shift = 0x10;
constexpr unsigned Control = 0x11;
constexpr unsigned Menu = 0x12;  // Alt
constexpr unsigned Pause = 0x13;
constexpr unsigned CapsLock = 0x14;
constexpr unsigned Escape = 0x1B;
constexpr unsigned Space = 0x20;
constexpr unsigned Prior = 0x21;  // Page Up
constexpr unsigned Next = 0x22;   // Page Down
constexpr unsigned End = 0x23;
constexpr unsigned Home = 0x24;
constexpr unsigned Left = 0x25;
constexpr unsigned Up = 0x26;
constexpr unsigned Right = 0x27;
constexpr unsigned Down = 0x28;
constexpr unsigned Insert = 0x2D;
constexpr unsigned Delete = 0x2E;
constexpr unsigned Numpad0 = 0x60;  // to Numpad9 = 0x69
constexpr unsigned Multiply = 0x6A;
constexpr unsigned Add = 0x6B;
constexpr unsigned Subtract = 0x6D;
constexpr unsigned Decimal = 0x6E;
constexpr unsigned Divide = 0x6F;
constexpr unsigned F1 = 0x70;
constexpr unsigned F2 = 0x71;
constexpr unsigned F3 = 0x72;
constexpr unsigned F4 = 0x73;
constexpr unsigned F5 = 0x74;
constexpr unsigned F6 = 0x75;
constexpr unsigned F7 = 0x76;
constexpr unsigned F8 = 0x77;
constexpr unsigned F9 = 0x78;
constexpr unsigned F10 = 0x79;
constexpr unsigned F11 = 0x7A;
constexpr unsigned F12 = 0x7B;
constexpr unsigned OemSemicolon = 0xBA;  // ;:
constexpr unsigned OemPlus = 0xBB;       // =+
constexpr unsigned OemComma = 0xBC;
constexpr unsigned OemMinus = 0xBD;
constexpr unsigned OemPeriod = 0xBE;
constexpr unsigned OemSlash = 0xBF;      // /?
constexpr unsigned OemBackquote = 0xC0;  // `~
constexpr unsigned OemOpenBracket = 0xDB;
constexpr unsigned OemBackslash = 0xDC;
constexpr unsigned OemCloseBracket = 0xDD;
constexpr unsigned OemQuote = 0xDE;      // '"
}  // namespace vk

// The virtual key of an SDL key code; 0 for keys without one.
unsigned VirtualKeyFromSdl(SDL_Keycode key);

}  // namespace framework
