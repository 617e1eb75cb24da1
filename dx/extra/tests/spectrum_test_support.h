// What the spectrum's tests share: the host on a device in memory, and reading a block's
// height and colour.
#pragma once

#include "gfx/memory_device.h"
#include "gfx/recording_device.h"
#include "host/presenter.h"
#include "object_spectrum.h"

namespace spectrum_test {

// The host attached to a recording device in front of a memory device, so the scene can
// use the host's time and generator and every device call is noted.
struct host_on_recording_device {
    host_on_recording_device() { host.attach(&device, 800, 600); }
    gfx::MemoryDevice& memory() { return static_cast<gfx::MemoryDevice&>(device.Inner()); }
    gfx::RecordingDevice device;
    host::presenter host;
};

inline float height(const object_spectrum& s, int layer, int ring, int sector) { return s.cells[layer][ring][sector][0].y; }
inline gfx::DWORD color(const object_spectrum& s, int layer, int ring, int sector) {
    return s.cells[layer][ring][sector][0].diffuse;
}

}  // namespace spectrum_test
