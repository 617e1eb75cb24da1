/*
 * Parses menu texts into a shown label and a shortcut, keeps the set of checked commands, and maps
 * a key with modifiers to a command.
 */
#include "framework/menu.h"

namespace framework {

MenuLabel SplitMenuText(std::string_view text) {
    MenuLabel out;
    // "&Open\tCtrl+O" gives label "Open" and shortcut "Ctrl+O"; without a tab the whole text is
    // the label.
    const size_t tab = text.find('\t');
    const std::string_view label = text.substr(0, tab);
    if (tab != std::string_view::npos) out.shortcut = std::string(text.substr(tab + 1));
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&') {
            // "&&" stands for one '&'; a single '&' only marks the next letter.
            if (i + 1 < label.size() && label[i + 1] == '&') {
                out.label += '&';
                ++i;
            }
            continue;
        }
        out.label += label[i];
    }
    return out;
}

void MenuState::Check(unsigned command, bool checked) {
    if (checked)
        checked_.insert(command);
    else
        checked_.erase(command);
}

unsigned FindAccelerator(const AcceleratorTable& table, unsigned key, unsigned modifiers) {
    // The first match in table order wins; 0 means no command.
    for (const Accelerator& a : table)
        if (a.key == key && a.modifiers == modifiers) return a.command;
    return 0;
}

}  // namespace framework
