// Where the application's device comes from.
//
// A real run draws with the OpenGL device into the SDL window; tests and headless tools
// give the application a device in memory (usually recording every call), so the whole
// frame loop runs with no display.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/device.h"

struct SDL_Window;

namespace framework {

// What the user chooses in the settings dialog.
struct DeviceSettings {
    bool windowed = true;
    gfx::UINT width = 400;  // back buffer = client area
    gfx::UINT height = 300;
    bool vsync = true;
    gfx::UINT multisample = 0;  // samples per pixel; 0 = none
    bool operator==(const DeviceSettings&) const = default;
};

// Vertex-processing behaviours offered to the application's device confirmation, with
// the classic numbers.
constexpr gfx::DWORD BEHAVIOR_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr gfx::DWORD BEHAVIOR_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr gfx::DWORD BEHAVIOR_MIXED_VERTEXPROCESSING = 0x80;

class DeviceFactory {
public:
    virtual ~DeviceFactory() = default;
    // A device for `window` (null when the application runs without one). Null with a
    // reason in *error on failure.
    virtual std::unique_ptr<gfx::Device> Create(SDL_Window* window, const DeviceSettings& settings, std::string* error) = 0;
    // A new back-buffer size for `device`; its objects stay valid.
    virtual gfx::HRESULT Reset(gfx::Device& device, gfx::UINT width, gfx::UINT height) = 0;
    // Multisample counts the devices of this factory can make (always holds 0, none).
    virtual std::vector<gfx::UINT> MultisampleChoices() const { return {0}; }
};

// The OpenGL device drawing into the window.
std::unique_ptr<DeviceFactory> MakeGlDeviceFactory();

// A gfx::RecordingDevice in front of a gfx::MemoryDevice of the asked size. `onCreate`,
// when given, sees every device made (to inject failures or keep a pointer for checks).
std::unique_ptr<DeviceFactory> MakeRecordingDeviceFactory(std::function<void(gfx::Device&)> onCreate = {});

}  // namespace framework
