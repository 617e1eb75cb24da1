// Menus and accelerators as tables the application gives the framework.
//
// Entry texts are written as in a classic menu resource: '&' marks the mnemonic letter
// ("&&" is a literal '&') and a tab separates the accelerator text shown at the right
// ("&Go/stop\tEnter"). The framework draws the menu bar and turns a chosen entry into a
// command message with the entry's number.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

struct MenuItem {
    std::string text;  // empty: a separator
    unsigned command = 0;
};

struct MenuPopup {
    std::string text;
    std::vector<MenuItem> items;
};

using MenuTable = std::vector<MenuPopup>;

// An entry text split for display: the label without mnemonic marks and the accelerator text.
struct MenuLabel {
    std::string label;
    std::string shortcut;
};
MenuLabel SplitMenuText(std::string_view text);

// Check marks of a menu, by command number.
class MenuState {
public:
    void Check(unsigned command, bool checked);
    bool IsChecked(unsigned command) const { return checked_.contains(command); }

private:
    std::set<unsigned> checked_;
};

// Modifier bits of an accelerator.
constexpr unsigned ACCEL_ALT = 0x1;
constexpr unsigned ACCEL_CONTROL = 0x2;
constexpr unsigned ACCEL_SHIFT = 0x4;

// A key (virtual-key code) with exactly these modifiers held sends `command`.
struct Accelerator {
    unsigned key = 0;
    unsigned modifiers = 0;
    unsigned command = 0;
};

using AcceleratorTable = std::vector<Accelerator>;

// The command of the first accelerator matching the key and modifiers; 0 when none does.
unsigned FindAccelerator(const AcceleratorTable& table, unsigned key, unsigned modifiers);

}  // namespace framework
