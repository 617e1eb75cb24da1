// Puts the device state back as it was when the guard was made: everything a scene can set
// (states, textures, transforms, programs and their registers, lights, material, vertex
// input, viewport), taken and given back as one state block, so a scene's drawing never
// changes what its siblings or its parent see. Two device calls, whatever the scene did.
#pragma once

#include "gfx/device.h"

namespace host {

class state_guard {
public:
    explicit state_guard(gfx::Device* device) : device_(device) {
        if (device_ && gfx::Failed(device_->CaptureState(&saved_))) device_ = nullptr;
    }
    ~state_guard() {
        if (device_) device_->ApplyState(&saved_);
    }
    state_guard(const state_guard&) = delete;
    state_guard& operator=(const state_guard&) = delete;

    // The state as it was taken.
    const gfx::DeviceState& saved() const { return saved_; }

private:
    gfx::Device* device_;
    gfx::DeviceState saved_;
};

}  // namespace host
