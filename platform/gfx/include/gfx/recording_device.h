// A device that records every call made on it and on its objects, with the arguments, and
// can be told to fail any call; everything else goes to the device behind it (a
// MemoryDevice unless another is given).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/device.h"

namespace gfx {

struct RecordedCall {
    std::string op;
    std::vector<std::string> args;  // each argument as text: numbers, names of objects, values behind pointers
    HRESULT result = S_OK;
    std::string ToString() const;  // "SetRenderState(RS_CULLMODE, 1) = 0"
};

class RecordingDevice : public Device {
public:
    explicit RecordingDevice(std::unique_ptr<Device> inner = nullptr);
    ~RecordingDevice() override;

    GFX_DEVICE_OPS(GFX_DECLARE_OVERRIDE)
    using Device::CreateProgramFromFile;

    const std::vector<RecordedCall>& Calls() const { return calls_; }
    std::vector<RecordedCall> CallsTo(std::string_view op) const;
    size_t Count(std::string_view op) const;
    void ClearCalls() { calls_.clear(); }

    // The next `times` calls of `op`, after `skip` further ones that go through, fail with
    // `hr` without reaching the device behind. times < 0 fails every call from then on.
    // Each request counts the calls on its own. Throws std::invalid_argument for a name that
    // is not a device operation or an `hr` that is not a failure.
    void FailNext(std::string_view op, HRESULT hr = E_FAIL, int times = 1, int skip = 0);
    void ClearFailures() { failures_.clear(); }

    Device& Inner() { return *inner_; }

private:
    struct Failure {
        std::string op;
        HRESULT hr;
        int times;
        int skip;
    };
    // Records the call; returns the injected failure code, or S_OK to go on.
    HRESULT Enter(const char* op, std::vector<std::string> args);
    HRESULT Leave(HRESULT hr);

    std::unique_ptr<Device> inner_;
    std::vector<RecordedCall> calls_;
    std::vector<size_t> open_;  // calls entered and not yet left, innermost last
    std::vector<Failure> failures_;
};

}  // namespace gfx
