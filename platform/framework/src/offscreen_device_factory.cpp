#include "offscreen_device_factory.h"

#include <SDL.h>

#include <optional>

#include "gfx/gl_device.h"
#include "logging/log.h"

namespace framework {

namespace {

// Asks SDL for its off-screen video driver while the one device is made. SDL reads the
// choice when its video starts; the hint goes back to what it was, so windows made later
// in the process (after this device is gone) are real ones again.
class OffscreenVideoChoice {
public:
    OffscreenVideoChoice() {
        if (const char* current = SDL_GetHint(SDL_HINT_VIDEODRIVER)) previous_ = current;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    ~OffscreenVideoChoice() {
        if (previous_)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, previous_->c_str());
        else
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    OffscreenVideoChoice(const OffscreenVideoChoice&) = delete;
    OffscreenVideoChoice& operator=(const OffscreenVideoChoice&) = delete;

private:
    std::optional<std::string> previous_;
};

class OffscreenDeviceFactory final : public DeviceFactory {
public:
    OffscreenDeviceFactory() : fallback_(MakeRecordingDeviceFactory()) {}

    std::unique_ptr<gfx::Device> Create(SDL_Window*, const DeviceSettings& settings, std::string* error) override {
        std::string why;
        {
            const OffscreenVideoChoice offscreen;
            if (auto device = gfx::GlDevice::CreateHidden(settings.width, settings.height, &why)) return device;
        }
        logging::Warning("", "no off-screen OpenGL for the screenshot (" + why + "); nothing will be drawn on it.");
        return fallback_->Create(nullptr, settings, error);
    }

    gfx::HRESULT Reset(gfx::Device& device, gfx::UINT width, gfx::UINT height) override {
        if (auto* gl = dynamic_cast<gfx::GlDevice*>(&device)) return gl->Reset(width, height);
        return fallback_->Reset(device, width, height);
    }

private:
    std::unique_ptr<DeviceFactory> fallback_;
};

}  // namespace

std::unique_ptr<DeviceFactory> MakeOffscreenDeviceFactory() {
    return std::make_unique<OffscreenDeviceFactory>();
}

}  // namespace framework
