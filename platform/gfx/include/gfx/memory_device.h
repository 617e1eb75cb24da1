// A device whose objects live in memory and which draws nothing.
//
// Locks hand out real bytes (rows padded beyond their width, so a caller that ignores the
// pitch is caught), render targets and state are tracked, and the state can be read back.
// Tests of scenes and of the demo run on it, usually behind a RecordingDevice, without a
// display.
//
// It stands behind the same checks as every backend (checked_device.h); what it adds is
// memory: locks hand out real bytes, Clear writes the colour into the target's memory and
// GetRenderTargetData copies it out, so tests can read it. Bound objects are held by the
// device. The back buffer is not counted: a surface obtained from GetBackBuffer or
// GetRenderTarget goes back to 0 when its holder releases it.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "gfx/checked_device.h"

namespace gfx {

class MemoryDevice : public CheckedDevice {
public:
    explicit MemoryDevice(UINT backBufferWidth = 400, UINT backBufferHeight = 300);
    ~MemoryDevice() override;

    // State as the last calls left it.
    DWORD RenderStateValue(RenderState state) const;
    DWORD TextureStageValue(DWORD stage, TextureStageState type) const;
    DWORD SamplerValue(DWORD sampler, SamplerState type) const;
    BaseTexture* TextureAt(DWORD stage) const;
    const Matrix& TransformValue(TransformType type) const;
    Program* VertexProgram() const;
    Program* FragmentProgram() const;

    // Null for an index past the device's lights.
    const Light* LightValue(DWORD index) const;
    bool LightEnabled(DWORD index) const;
    const Material& MaterialValue() const;
    DWORD FvfValue() const;
    VertexDeclaration* DeclarationValue() const;
    struct StreamValues {
        VertexBuffer* buffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
    };
    StreamValues StreamValue(UINT stream) const;
    const std::array<float, 4>& VertexConstant(UINT reg) const;
    IndexBuffer* IndicesValue() const;
    bool RenderingToBackBuffer() const;
    UINT PresentCount() const;

    // Parameter values a program of this device was last given; null / empty / defaults
    // when never set or when the program has no such parameter.
    const std::vector<float>* ProgramFloatsValue(const Program* program, std::string_view name) const;
    BaseTexture* ProgramTextureValue(const Program* program, std::string_view name) const;
    DWORD ProgramSamplerValue(const Program* program, std::string_view name, SamplerState type) const;

    // Objects made by this device and not yet destroyed (held by callers or by the device).
    size_t LiveObjectCount() const;

protected:
#define GFX_DECLARE_DO(name, params, args) HRESULT Do##name params override;
    GFX_BACKEND_OPS(GFX_DECLARE_DO)
#undef GFX_DECLARE_DO

private:
    struct Memory;
    std::unique_ptr<Memory> memory_;
};

}  // namespace gfx
