/*
 * Runs a modal pick-one list in ImGui. Open fills in the dialog, and the key methods only record a
 * pending decision. Draw shows the popup each frame, settles the decision (from a key, a
 * double-click or a button), closes the dialog and returns the chosen index or -1.
 */
#include "choice_dialog.h"

#include <imgui.h>

#include <algorithm>

namespace framework {

void ChoiceDialog::Open(std::string title, std::string prompt, std::vector<std::string> items, std::size_t selected) {
    title_ = std::move(title);
    prompt_ = std::move(prompt);
    items_ = std::move(items);
    // An out-of-range selection falls back to the first entry. For example, selected 7 with 3
    // items gives 0.
    selected_ = selected < items_.size() ? selected : 0;
    pending_.reset();
    // ImGui can only open a popup inside a frame, so Open just sets flags and the next Draw opens
    // it.
    open_ = justOpened_ = scrollToSelected_ = true;
}

// Returns an empty string when the dialog is closed or the list is empty.
std::string ChoiceDialog::Picked() const {
    if (!open_ || items_.empty()) return {};
    return items_[selected_];
}

// The first key that decides wins; later ones before the drawing change nothing.
void ChoiceDialog::Cancel() {
    if (open_ && !pending_) pending_ = -1;
}

void ChoiceDialog::Accept() {
    // With no entries there is nothing to accept. Cancel still works.
    if (open_ && !pending_ && !items_.empty()) pending_ = static_cast<long>(selected_);
}

void ChoiceDialog::MoveSelection(int delta) {
    // Once a decision is pending, the selection stays fixed so the index returned does not change.
    if (!open_ || items_.empty() || pending_) return;
    const long last = static_cast<long>(items_.size()) - 1;
    // Clamped at both ends with no wrap. Selection 2 in 5 items with delta -5 gives 0, and with +9
    // gives 4.
    const long moved = std::clamp(static_cast<long>(selected_) + delta, 0L, last);
    selected_ = static_cast<std::size_t>(moved);
    scrollToSelected_ = true;
}

std::optional<long> ChoiceDialog::Draw() {
    if (!open_) return std::nullopt;
    // OpenPopup runs only once per Open. Calling it every frame is not needed.
    if (justOpened_) {
        ImGui::OpenPopup(title_.c_str());
        justOpened_ = false;
    }
    // A decision made by key since the last Draw is already in place. Clicks in this frame can
    // override it.
    std::optional<long> decided = pending_;
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal(title_.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(prompt_.c_str());
        // The list box is 360 pixels wide and eight rows tall. Entries beyond that scroll.
        if (ImGui::BeginListBox("##choices", ImVec2(360, 8 * ImGui::GetTextLineHeightWithSpacing()))) {
            for (std::size_t i = 0; i < items_.size(); ++i) {
                // A single click only selects. A double-click on an entry chooses it immediately.
                if (ImGui::Selectable(items_[i].c_str(), i == selected_, ImGuiSelectableFlags_AllowDoubleClick)) {
                    selected_ = i;
                    if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) decided = static_cast<long>(i);
                }
                // Scrolling to the selection happens once, after Open or a key move, so it does
                // not fight the user's own scrolling.
                if (i == selected_ && scrollToSelected_) {
                    ImGui::SetScrollHereY(0.5f);
                    scrollToSelected_ = false;
                }
            }
            ImGui::EndListBox();
        }
        ImGui::TextUnformatted(PickedLine().c_str());
        if (ImGui::Button("OK", ImVec2(80, 0))) decided = static_cast<long>(selected_);
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(80, 0))) decided = -1;
        // The popup is closed while it is still the current one, before EndPopup.
        if (decided) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    // A decision closes the dialog even if the popup was not drawn this frame. Later Draw calls
    // return nothing until the next Open.
    if (decided) {
        open_ = false;
        pending_.reset();
    }
    return decided;
}

}  // namespace framework
