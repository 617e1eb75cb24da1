#include "choice_dialog.h"

#include <imgui.h>

namespace framework {

void ChoiceDialog::Open(std::string title, std::string prompt, std::vector<std::string> items, std::size_t selected) {
    title_ = std::move(title);
    prompt_ = std::move(prompt);
    items_ = std::move(items);
    selected_ = selected < items_.size() ? selected : 0;
    open_ = justOpened_ = true;
}

std::optional<long> ChoiceDialog::Draw() {
    if (!open_) return std::nullopt;
    if (justOpened_) {
        ImGui::OpenPopup(title_.c_str());
        justOpened_ = false;
    }
    std::optional<long> decided;
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal(title_.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(prompt_.c_str());
        if (ImGui::BeginListBox("##choices", ImVec2(360, 8 * ImGui::GetTextLineHeightWithSpacing()))) {
            for (std::size_t i = 0; i < items_.size(); ++i) {
                if (ImGui::Selectable(items_[i].c_str(), i == selected_, ImGuiSelectableFlags_AllowDoubleClick)) {
                    selected_ = i;
                    if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) decided = static_cast<long>(i);
                }
            }
            ImGui::EndListBox();
        }
        if (ImGui::Button("OK", ImVec2(80, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter))) decided = static_cast<long>(selected_);
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(80, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) decided = -1;
        if (decided) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    if (decided) open_ = false;
    return decided;
}

}  // namespace framework
