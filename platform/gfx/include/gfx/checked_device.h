// The device contract: the checks every call goes through before a backend sees it, and
// the state the device keeps, written once in front of every backend.
//
// Each operation of device_ops.h is, here and only here:
//   1. checked: arguments, ranges, objects of another device, scene nesting, what a draw
//      needs bound (checked_device.cpp says what is refused, always with ERR_INVALIDCALL
//      unless another code is named);
//   2. done by the backend through its `Do` hook, which may still fail for reasons only it
//      can know (out of memory, a program that does not compile, a lock already held);
//   3. remembered, when it succeeded, in the device state this front keeps.
// State reads and state blocks (GFX_FRONT_OPS) are answered from that state and never reach
// the backend; ApplyState hands the backend only what differs.
//
// So the memory device and the OpenGL device accept and refuse the same calls with the same
// codes, and a conformance table run on both keeps it so.
#pragma once

#include "gfx/device.h"

namespace gfx {

class CheckedDevice : public Device {
public:
    CheckedDevice();
    ~CheckedDevice() override;

#define GFX_DECLARE_FINAL(name, params, args) HRESULT name params final;
    GFX_DEVICE_OPS(GFX_DECLARE_FINAL)
#undef GFX_DECLARE_FINAL
    using Device::CreateProgramFromFile;

    // The state as the calls so far left it.
    const DeviceState& State() const { return state_; }
    bool InScene() const { return inScene_; }

protected:
    // What a backend does; called only with arguments the checks let through.
#define GFX_DECLARE_HOOK(name, params, args) virtual HRESULT Do##name params = 0;
    GFX_BACKEND_OPS(GFX_DECLARE_HOOK)
#undef GFX_DECLARE_HOOK

    // A backend whose render target changes behind the front (a resize) tells it here.
    void TargetChanged(UINT width, UINT height);

private:
    struct Checks;
    friend struct Checks;

    Matrix* TransformSlot(TransformType type);  // null for a type the device does not keep
    // Whether `r` is an object of this device (made by it, or by the device in front of it).
    bool Mine(const Resource* r) const { return r && r->GetDevice() == const_cast<CheckedDevice*>(this)->Front(); }
    // Bytes a vertex of `stream` needs under the current format or declaration; 0 for a
    // stream the draw does not read.
    UINT VertexSize(UINT stream) const;
    // Vertices first .. first + count - 1 of every stream the draw reads lie in its buffer.
    HRESULT CheckVertices(std::uint64_t first, std::uint64_t count) const;
    HRESULT CheckDraw(PrimitiveType type) const;

    DeviceState state_;
    bool inScene_ = false;
    UINT targetWidth_ = 0, targetHeight_ = 0;
};

}  // namespace gfx
