// Everything a caller can set on a device, as one value: what a state block captures and
// applies. A scene that captures the state before it draws and applies it afterwards
// leaves its siblings the device exactly as it found it.
//
// The value holds references to the objects bound when it was captured, so they live as
// long as the value does. Render targets are not part of it (a caller that switches
// targets switches them back itself), nor are parameter values kept inside program objects.
#pragma once

#include <array>
#include <bitset>

#include "gfx/math.h"
#include "gfx/ref.h"
#include "gfx/resources.h"
#include "gfx/state_defaults.h"

namespace gfx {

struct StreamBinding {
    Ref<VertexBuffer> buffer;
    UINT offset = 0;
    UINT stride = 0;
    bool operator==(const StreamBinding&) const = default;
};

struct DeviceState {
    FixedStates states = DefaultFixedStates();
    std::array<Ref<BaseTexture>, MaxTextureStages> textures;

    Matrix world{1.0f}, view{1.0f}, projection{1.0f};
    std::array<Matrix, MaxTextureStages> textureTransforms = [] {
        std::array<Matrix, MaxTextureStages> m;
        m.fill(Matrix(1.0f));
        return m;
    }();

    // A light enabled before it is set shines white along +z.
    std::array<Light, MaxLights> lights = [] {
        Light l;
        l.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        l.Direction = {0.0f, 0.0f, 1.0f};
        std::array<Light, MaxLights> all;
        all.fill(l);
        return all;
    }();
    std::bitset<MaxLights> lightEnabled;
    Material material;

    DWORD fvf = 0;
    Ref<VertexDeclaration> declaration;  // set: it describes the vertices, not fvf
    std::array<StreamBinding, MaxStreams> streams;
    Ref<IndexBuffer> indices;

    Ref<Program> vertexProgram, fragmentProgram;
    std::array<std::array<float, 4>, VertexConstantRegisters> vertexConstants{};

    Viewport viewport;

    bool operator==(const DeviceState&) const = default;
};

}  // namespace gfx
