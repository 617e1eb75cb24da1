// What the building blocks' tests share: the host on a recording device in front of a
// memory device, reading a vertex buffer back, and reading matrices out of recorded calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/memory_device.h"
#include "gfx/recording_device.h"
#include "host/presenter.h"

namespace blocks_test {

// The host attached to a recording device in front of a memory device of the given
// back-buffer size, so blocks see the host's clock and every device call is noted. The
// device is in a scene, so hooks can draw; end_scene() before a frame of the host.
struct host_on_recording_device {
    explicit host_on_recording_device(gfx::UINT width = 800, gfx::UINT height = 600)
        : device(std::make_unique<gfx::MemoryDevice>(width, height)) {
        host.attach(&device, width, height);
        EXPECT_EQ(device.BeginScene(), gfx::S_OK);
    }
    ~host_on_recording_device() {
        end_scene();
        host.show(nullptr);
        host.detach();
    }
    void end_scene() {
        if (memory().InScene()) device.EndScene();
    }
    gfx::MemoryDevice& memory() { return static_cast<gfx::MemoryDevice&>(device.Inner()); }
    gfx::RecordingDevice device;
    host::presenter host;
};

// The vertices a buffer holds, as records of type V.
template <class V>
std::vector<V> read_vertices(gfx::VertexBuffer* buffer) {
    std::vector<V> out;
    if (!buffer) {
        ADD_FAILURE() << "no vertex buffer";
        return out;
    }
    void* bytes = nullptr;
    if (buffer->Lock(0, 0, &bytes, gfx::LOCK_READONLY) != gfx::S_OK) {
        ADD_FAILURE() << "the vertex buffer cannot be locked";
        return out;
    }
    out.resize(buffer->Length() / sizeof(V));
    std::memcpy(out.data(), bytes, out.size() * sizeof(V));
    buffer->Unlock();
    return out;
}

// A matrix as a recording writes it ("[m00, m01, ..., m33]", row by row).
inline gfx::Matrix matrix_from_text(const std::string& text) {
    gfx::Matrix m(0.0f);
    std::string list = text;
    for (char& c : list)
        if (c == '[' || c == ']' || c == ',') c = ' ';
    std::istringstream in(list);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(in >> m[r][c])) ADD_FAILURE() << "not a matrix: " << text;
    return m;
}

// The matrix of the last SetTransform of `type` among `calls`; fails the test when none.
inline gfx::Matrix last_transform(const gfx::RecordingDevice& device, const std::string& type) {
    const auto calls = device.CallsTo("SetTransform");
    for (auto call = calls.rbegin(); call != calls.rend(); ++call)
        if (call->args.size() == 2 && call->args[0] == type) return matrix_from_text(call->args[1]);
    ADD_FAILURE() << "no SetTransform(" << type << ")";
    return gfx::Matrix(0.0f);
}

inline void expect_matrix_near(const gfx::Matrix& got, const gfx::Matrix& want, float tolerance, const std::string& what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got[r][c], want[r][c], tolerance) << what << ": row " << r << " column " << c;
}

// A 2 x 2 picture in the binary PPM format, which the host's loader reads: red, green on
// the top row, blue, white below.
inline std::string small_picture() {
    const unsigned char pixels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    return std::string("P6\n2 2\n255\n") + std::string(reinterpret_cast<const char*>(pixels), sizeof pixels);
}

}  // namespace blocks_test
