/*
 * An ImGui dialog that edits a copy of the device settings. Open takes the current settings and
 * the lists to offer. Draw, called every frame, shows the window while open_ is set and returns
 * the edited copy once, on the frame OK is pressed, closing the dialog in that same frame.
 */
#include "settings_dialog.h"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace framework {

namespace {
std::string ResolutionText(gfx::UINT w, gfx::UINT h) { return std::to_string(w) + " x " + std::to_string(h); }
std::string MultisampleText(gfx::UINT samples) { return samples > 1 ? std::to_string(samples) + " samples" : "None"; }
}  // namespace

void SettingsDialog::Open(const DeviceSettings& current, std::vector<std::pair<gfx::UINT, gfx::UINT>> resolutions,
                          std::vector<gfx::UINT> multisample) {
    edit_ = current;
    // The current choice is always among those offered, first when it is not in the list.
    const auto withCurrent = [](auto list, auto value) {
        decltype(list) out;
        // E.g. 640x480 and 800x600 offered with 1024x768 current gives 1024x768, 640x480, 800x600;
        // a value already listed keeps its place.
        if (std::find(list.begin(), list.end(), value) == list.end()) out.push_back(value);
        for (const auto& item : list) out.push_back(item);
        return out;
    };
    resolutions_ = withCurrent(std::move(resolutions), std::pair{current.width, current.height});
    multisample_ = withCurrent(std::move(multisample), current.multisample);
    open_ = true;
    justOpened_ = true;
}

std::optional<DeviceSettings> SettingsDialog::Draw() {
    if (!open_) return std::nullopt;
    // Centring and focus are applied only on the first frame after Open, so the window can be
    // moved afterwards.
    if (justOpened_) {
        const ImVec2 centre(ImGui::GetIO().DisplaySize.x * 0.5f, ImGui::GetIO().DisplaySize.y * 0.5f);
        ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        ImGui::SetNextWindowFocus();
        justOpened_ = false;
    }
    std::optional<DeviceSettings> chosen;
    bool keepOpen = true;
    // The title bar's close button clears keepOpen through Begin, the same as Cancel.
    if (ImGui::Begin("Direct3D Settings", &keepOpen, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse)) {
        ImGui::TextUnformatted("Display mode");
        if (ImGui::RadioButton("Windowed", edit_.windowed)) edit_.windowed = true;
        ImGui::SameLine();
        if (ImGui::RadioButton("Full screen", !edit_.windowed)) edit_.windowed = false;

        // Full screen offers no resolution list; the edited width and height are left as they
        // were.
        if (edit_.windowed) {
            const std::string current = ResolutionText(edit_.width, edit_.height);
            if (ImGui::BeginCombo("Resolution", current.c_str())) {
                for (const auto& [w, h] : resolutions_) {
                    const bool selected = w == edit_.width && h == edit_.height;
                    if (ImGui::Selectable(ResolutionText(w, h).c_str(), selected)) {
                        edit_.width = w;
                        edit_.height = h;
                    }
                }
                ImGui::EndCombo();
            }
        } else {
            ImGui::TextUnformatted("Resolution: the desktop's");
        }

        ImGui::Checkbox("Vertical sync", &edit_.vsync);

        if (ImGui::BeginCombo("Multisample", MultisampleText(edit_.multisample).c_str())) {
            for (gfx::UINT samples : multisample_)
                if (ImGui::Selectable(MultisampleText(samples).c_str(), samples == edit_.multisample)) edit_.multisample = samples;
            ImGui::EndCombo();
        }

        ImGui::Separator();
        // OK hands back edit_ and closes; Cancel closes without a result, and the edits stay only
        // until the next Open replaces them.
        if (ImGui::Button("OK", ImVec2(80, 0))) {
            chosen = edit_;
            keepOpen = false;
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(80, 0))) keepOpen = false;
    }
    // ImGui needs End whether Begin returned true or not.
    ImGui::End();
    open_ = keepOpen;
    return chosen;
}

}  // namespace framework
