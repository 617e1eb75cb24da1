// The device settings dialog: windowed or full screen, resolution, vertical sync and
// multisampling. Choosing "OK" hands back the new settings.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "framework/device_factory.h"

namespace framework {

class SettingsDialog {
public:
    // `resolutions`: window sizes offered; `multisample`: sample counts the device offers.
    void Open(const DeviceSettings& current, std::vector<std::pair<gfx::UINT, gfx::UINT>> resolutions,
              std::vector<gfx::UINT> multisample);
    bool IsOpen() const { return open_; }
    void Close() { open_ = false; }
    // Draws the dialog inside an ImGui frame; the chosen settings once "OK" is pressed.
    std::optional<DeviceSettings> Draw();

private:
    bool open_ = false;
    bool justOpened_ = false;
    DeviceSettings edit_;
    std::vector<std::pair<gfx::UINT, gfx::UINT>> resolutions_;
    std::vector<gfx::UINT> multisample_;
};

}  // namespace framework
