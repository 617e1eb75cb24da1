// What the dolphin's tests share: a data root of their own holding a copy of the dolphin's
// files as the build makes them (some of which a test may take away or spoil), and the
// host on a device in memory.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "copied_data_root.h"
#include "gfx/memory_device.h"
#include "gfx/recording_device.h"
#include "host/loc.h"
#include "host/presenter.h"
#include "host/texture_loader.h"

namespace dolphin_test {

namespace fs = std::filesystem;

// The dolphin's files under a data root.
inline std::vector<std::string> data_files() {
    std::vector<std::string> files{"models/Dolphin.bmp",        "models/SeaFloor.bmp",       "models/dolphin1.x",
                                   "models/dolphin2.x",         "models/dolphin3.x",         "models/SeaFloor.x",
                                   "effects/DolphinTween.vsh",  "effects/DolphinTween2.vsh", "effects/SeaFloor.vsh",
                                   "effects/SeaFloor2.vsh"};
    for (int frame = 0; frame < 32; ++frame) files.push_back("effects/Caust" + std::string(frame < 10 ? "0" : "") + std::to_string(frame) + ".tga");
    return files;
}

// The data root the build fills.
inline fs::path built_root() { return TAVO_DATA_DIR; }

// A fresh data root holding a copy of the dolphin's files as the build makes them.
class scratch_root : public extra_test::copied_data_root {
public:
    scratch_root() : copied_data_root("dolphin", built_root(), data_files()) {}
};

// A recording device that also keeps the whole device state at each indexed draw.
class watching_device : public gfx::RecordingDevice {
public:
    gfx::HRESULT DrawIndexedPrimitive(gfx::PrimitiveType type, int base, gfx::UINT min, gfx::UINT count, gfx::UINT start,
                                      gfx::UINT primitives) override {
        gfx::DeviceState state;
        Inner().CaptureState(&state);
        at_draws.push_back(std::move(state));
        return gfx::RecordingDevice::DrawIndexedPrimitive(type, base, min, count, start, primitives);
    }
    std::vector<gfx::DeviceState> at_draws;
};

// The host attached to a watching device in front of a memory device. The pictures the
// host's cache holds for the device go with it.
struct host_on_recording_device {
    host_on_recording_device() { host.attach(&device, 800, 600); }
    ~host_on_recording_device() {
        host.attach(nullptr, 800, 600);
        host::release_textures(&device);
    }
    host_on_recording_device(const host_on_recording_device&) = delete;
    host_on_recording_device& operator=(const host_on_recording_device&) = delete;
    gfx::MemoryDevice& memory() { return static_cast<gfx::MemoryDevice&>(device.Inner()); }
    watching_device device;
    host::presenter host;
};

}  // namespace dolphin_test
