/*
 * Draws the menu table as an ImGui main menu bar and returns the command chosen. It also records
 * the rectangle of every popup title and entry in drawn_ for LastDrawn.
 */
#include "menu_bar.h"

#include <imgui.h>

#include <cmath>

namespace framework {

namespace {
MenuBar::DrawnItem LastItem(const std::string& label, unsigned command) {
    // Reads the rectangle of the item ImGui submitted last, so it must be called right after that
    // item.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return {label, command, min.x, min.y, max.x, max.y};
}
}  // namespace

int MenuBar::Height() {
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImFont* font = ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
    // Without a loaded font 13 pixels is used; with 3 pixels of frame padding the bar is ceil(13 +
    // 6) = 19.
    const float size = font ? font->FontSize : 13.0f;
    return static_cast<int>(std::ceil(size + 2.0f * style.FramePadding.y));
}

unsigned MenuBar::Draw(const MenuTable& menu, const MenuState& state) {
    // Cleared first, so a frame without a bar leaves no old rectangles.
    drawn_.clear();
    // EndMainMenuBar is only called after BeginMainMenuBar returned true.
    if (menu.empty() || !ImGui::BeginMainMenuBar()) return 0;
    unsigned chosen = 0;
    for (size_t p = 0; p < menu.size(); ++p) {
        const MenuPopup& popup = menu[p];
        const std::string title = SplitMenuText(popup.text).label;
        // The index keeps ImGui identifiers apart when two texts are the same.
        const bool open = ImGui::BeginMenu((title + "##popup" + std::to_string(p)).c_str());
        drawn_.push_back(LastItem(title, 0));
        if (!open) continue;
        for (size_t i = 0; i < popup.items.size(); ++i) {
            const MenuItem& item = popup.items[i];
            if (item.text.empty()) {
                ImGui::Separator();
                continue;
            }
            const MenuLabel label = SplitMenuText(item.text);
            const std::string id = label.label + "##item" + std::to_string(p) + "_" + std::to_string(i);
            if (ImGui::MenuItem(id.c_str(), label.shortcut.empty() ? nullptr : label.shortcut.c_str(), state.IsChecked(item.command)))
                chosen = item.command;
            drawn_.push_back(LastItem(label.label, item.command));
        }
        ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
    return chosen;
}

}  // namespace framework
