// The application's menu drawn as a Dear ImGui main menu bar.
#pragma once

#include <string>
#include <vector>

#include "framework/menu.h"

namespace framework {

class MenuBar {
public:
    // Draws the bar inside an ImGui frame; the command of the entry chosen in this frame,
    // 0 when none was.
    unsigned Draw(const MenuTable& menu, const MenuState& state);

    // Where the popups and entries were drawn in the last frame (window pixels), so that
    // something can point at them (a test's simulated clicks, for one).
    struct DrawnItem {
        std::string label;
        unsigned command = 0;  // 0 for a popup title
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    const std::vector<DrawnItem>& LastDrawn() const { return drawn_; }

    // Height of the bar in pixels with the current ImGui font and style.
    static int Height();

private:
    std::vector<DrawnItem> drawn_;
};

}  // namespace framework
