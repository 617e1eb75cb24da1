// What the water's tests share: a data root of their own holding a copy of the water's
// files as the build makes them (some of which a test may take away or spoil), the host on
// a device in memory, and a device without cube textures.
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
#include "host/dxscene.h"
#include "host/texture_loader.h"

namespace water_test {

namespace fs = std::filesystem;

// The water's files under a data root.
inline std::vector<std::string> data_files() {
    return {"media/Water.bmp",     "media/lobbyxpos.jpg", "media/lobbyxneg.jpg",     "media/lobbyypos.jpg",
            "media/lobbyyneg.jpg", "media/lobbyzpos.jpg", "media/lobbyzneg.jpg",     "media/LobbyCube.dds",
            "effects/tavo.fx",     "effects/tavo_water.vert", "effects/tavo_water.frag"};
}

// The data root the build fills.
inline fs::path built_root() { return TAVO_DATA_DIR; }

// A fresh data root holding a copy of the water's files as the build makes them.
class scratch_root : public extra_test::copied_data_root {
public:
    scratch_root() : copied_data_root("water", built_root(), data_files()) {}
};

// The host attached to a recording device in front of a memory device, so the scene can
// use the host's time and generator and every device call is noted. Capture input 0 is a
// small texture of the test's own, so no live video starts.
struct host_on_recording_device {
    explicit host_on_recording_device(gfx::RecordingDevice* d = nullptr) : device(d ? *d : own) {
        host.attach(&device, 400, 300);
        device.CreateTexture(8, 8, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &capture);
        dxscene::_captures(0, capture);
    }
    ~host_on_recording_device() {
        host.attach(nullptr, 400, 300);
        host::release_textures(&device);
    }
    gfx::MemoryDevice& memory() { return static_cast<gfx::MemoryDevice&>(device.Inner()); }
    gfx::RecordingDevice own;
    gfx::RecordingDevice& device;
    host::presenter host;
    gfx::Ref<gfx::Texture> capture;
};

// The scene's render between BeginScene and EndScene, as the host calls it; the render's
// result, or the failure of the scene's bracket.
inline gfx::HRESULT render_in_scene(gfx::Device& device, dxscene& scene, gfx::BaseTexture* texture) {
    if (const gfx::HRESULT hr = device.BeginScene(); gfx::Failed(hr)) return hr;
    const gfx::HRESULT hr = scene.render(&device, texture);
    const gfx::HRESULT ended = device.EndScene();
    return gfx::Failed(hr) ? hr : ended;
}

// A device that has no cube textures.
class device_without_cubes : public gfx::RecordingDevice {
public:
    gfx::HRESULT GetDeviceCaps(gfx::Caps* caps) override {
        const gfx::HRESULT hr = gfx::RecordingDevice::GetDeviceCaps(caps);
        if (caps) caps->TextureCaps &= ~gfx::PTEXTURECAPS_CUBEMAP;
        return hr;
    }
};

}  // namespace water_test
