// The one list of device operations.
//
// Every operation returns a result code (negative on failure). The abstract `Device`, the
// checked front every backend stands behind (checked_device.h), the OpenGL backend, the
// memory backend and the recording device are all generated from this list, so a backend
// cannot miss an operation and the recorder cannot drift from the real thing. Add an
// operation here and the compiler names every place that must implement it.
//
// Two groups:
// - GFX_FRONT_OPS are answered by the checked front alone, from the state it keeps: state
//   reads and state blocks. Backends never see them.
// - GFX_BACKEND_OPS are checked by the front, then done by the backend (its `Do` hooks).
//
// X(Name, (parameters), (arguments))
#pragma once

#include <span>

// Each entry is X(Name, (parameters), (arguments)): the parameters are the typed list that a
// declaration pastes after the name, and the arguments name the same parameters in the same order,
// so that a forwarding body can pass them on. Keeping each list in its own parentheses lets it
// travel as one macro argument despite its commas. The two lists must agree in count and order.
// This header only includes <span>, so names such as DWORD, Viewport and DeviceState must already
// be declared wherever a list is expanded. The reads here all answer through an out pointer.
#define GFX_FRONT_OPS(X)                                                                                                      \
    X(GetViewport, (Viewport * viewport), (viewport))                                                                         \
    X(GetRenderState, (RenderState state, DWORD * value), (state, value))                                                     \
    X(GetTextureStageState, (DWORD stage, TextureStageState type, DWORD * value), (stage, type, value))                       \
    X(GetSamplerState, (DWORD sampler, SamplerState type, DWORD * value), (sampler, type, value))                             \
    X(GetTransform, (TransformType type, Matrix * matrix), (type, matrix))                                                    \
    /* state blocks: everything a caller can set, as one value (device_state.h) */                                           \
    X(CaptureState, (DeviceState * state), (state))                                                                           \
    X(ApplyState, (const DeviceState* state), (state))

// The expansion used in memory_device.h pastes "Do" before the name and the parameter list after
// it. For example, X(Clear, (DWORD flags, Color color, float z, DWORD stencil), ...) becomes
// HRESULT DoClear(DWORD flags, Color color, float z, DWORD stencil) override, and the empty () ()
// entries become hooks with no parameters and calls with no arguments. Each creating operation
// hands its object back through a Ref<T>* out parameter, placed last. Entries expand in the order
// written, so anything generated from this list follows that order.
#define GFX_BACKEND_OPS(X)                                                                                                    \
    /* capabilities and frame */                                                                                              \
    X(GetDeviceCaps, (Caps * caps), (caps))                                                                                   \
    X(BeginScene, (), ())                                                                                                     \
    X(EndScene, (), ())                                                                                                       \
    X(Present, (), ())                                                                                                        \
    X(Clear, (DWORD flags, Color color, float z, DWORD stencil), (flags, color, z, stencil))                                  \
    X(SetViewport, (const Viewport* viewport), (viewport))                                                                    \
    /* resources */                                                                                                           \
    X(CreateTexture, (UINT width, UINT height, UINT levels, DWORD usage, Format format, Pool pool, Ref<Texture>* texture),    \
      (width, height, levels, usage, format, pool, texture))                                                                  \
    X(CreateCubeTexture, (UINT edge, UINT levels, DWORD usage, Format format, Pool pool, Ref<CubeTexture>* texture),          \
      (edge, levels, usage, format, pool, texture))                                                                           \
    X(CreateVertexBuffer, (UINT length, DWORD usage, DWORD fvf, Pool pool, Ref<VertexBuffer>* buffer),                       \
      (length, usage, fvf, pool, buffer))                                                                                     \
    X(CreateIndexBuffer, (UINT length, DWORD usage, Format format, Pool pool, Ref<IndexBuffer>* buffer),                     \
      (length, usage, format, pool, buffer))                                                                                  \
    X(CreateOffscreenPlainSurface, (UINT width, UINT height, Format format, Pool pool, Ref<Surface>* surface),               \
      (width, height, format, pool, surface))                                                                                 \
    X(CreateVertexDeclaration, (const VertexElement* elements, Ref<VertexDeclaration>* declaration),                        \
      (elements, declaration))                                                                                                \
    /* a program from a source file: `entry` names its main function (null: "main") */                                       \
    X(CreateProgramFromFile, (const char* path, const char* entry, ProgramKind kind, Ref<Program>* program),                 \
      (path, entry, kind, program))                                                                                           \
    /* operations of device objects (reached through their own methods) */                                                   \
    X(TextureGetLevelDesc, (Texture * texture, UINT level, SurfaceDesc* desc), (texture, level, desc))                       \
    X(TextureGetSurfaceLevel, (Texture * texture, UINT level, Ref<Surface>* surface), (texture, level, surface))             \
    X(TextureLockRect, (Texture * texture, UINT level, LockedRect* locked, const Rect* rect, DWORD flags),                   \
      (texture, level, locked, rect, flags))                                                                                  \
    X(TextureUnlockRect, (Texture * texture, UINT level), (texture, level))                                                   \
    X(CubeTextureLockRect, (CubeTexture * texture, CubeFace face, UINT level, LockedRect* locked, const Rect* rect,          \
                            DWORD flags),                                                                                     \
      (texture, face, level, locked, rect, flags))                                                                            \
    X(CubeTextureUnlockRect, (CubeTexture * texture, CubeFace face, UINT level), (texture, face, level))                     \
    X(SurfaceLockRect, (Surface * surface, LockedRect * locked, const Rect* rect, DWORD flags),                              \
      (surface, locked, rect, flags))                                                                                         \
    X(SurfaceUnlockRect, (Surface * surface), (surface))                                                                      \
    X(VertexBufferLock, (VertexBuffer * buffer, UINT offset, UINT size, void** data, DWORD flags),                           \
      (buffer, offset, size, data, flags))                                                                                    \
    X(VertexBufferUnlock, (VertexBuffer * buffer), (buffer))                                                                  \
    X(IndexBufferLock, (IndexBuffer * buffer, UINT offset, UINT size, void** data, DWORD flags),                             \
      (buffer, offset, size, data, flags))                                                                                    \
    X(IndexBufferUnlock, (IndexBuffer * buffer), (buffer))                                                                    \
    /* render targets */                                                                                                      \
    X(GetBackBuffer, (Ref<Surface> * surface), (surface))                                                                     \
    X(GetRenderTarget, (DWORD index, Ref<Surface>* surface), (index, surface))                                                \
    X(SetRenderTarget, (DWORD index, Surface * surface), (index, surface))                                                    \
    X(GetRenderTargetData, (Surface * target, Surface * destination), (target, destination))                                  \
    /* fixed-function state */                                                                                                \
    X(SetRenderState, (RenderState state, DWORD value), (state, value))                                                       \
    X(SetTextureStageState, (DWORD stage, TextureStageState type, DWORD value), (stage, type, value))                       \
    X(SetSamplerState, (DWORD sampler, SamplerState type, DWORD value), (sampler, type, value))                              \
    X(SetTexture, (DWORD stage, BaseTexture * texture), (stage, texture))                                                     \
    X(SetTransform, (TransformType type, const Matrix* matrix), (type, matrix))                                               \
    X(SetLight, (DWORD index, const Light* light), (index, light))                                                            \
    X(LightEnable, (DWORD index, BOOL enable), (index, enable))                                                               \
    X(SetMaterial, (const Material* material), (material))                                                                    \
    /* geometry: a vertex format or a declaration (setting one clears the other) */                                          \
    X(SetFVF, (DWORD fvf), (fvf))                                                                                             \
    X(SetVertexDeclaration, (VertexDeclaration * declaration), (declaration))                                                 \
    X(SetStreamSource, (UINT stream, VertexBuffer * buffer, UINT offset, UINT stride), (stream, buffer, offset, stride))      \
    X(SetIndices, (IndexBuffer * buffer), (buffer))                                                                           \
    X(DrawPrimitive, (PrimitiveType type, UINT startVertex, UINT primitiveCount), (type, startVertex, primitiveCount))        \
    X(DrawIndexedPrimitive,                                                                                                   \
      (PrimitiveType type, int baseVertex, UINT minIndex, UINT numVertices, UINT startIndex, UINT primitiveCount),            \
      (type, baseVertex, minIndex, numVertices, startIndex, primitiveCount))                                                  \
    X(DrawPrimitiveUP, (PrimitiveType type, UINT primitiveCount, const void* vertices, UINT stride),                         \
      (type, primitiveCount, vertices, stride))                                                                               \
    /* programs (null binds the fixed-function stage back) */                                                                 \
    X(SetVertexProgram, (Program * program), (program))                                                                       \
    X(SetFragmentProgram, (Program * program), (program))                                                                     \
    /* vertex-program constant registers c[start] .. c[start + count - 1], four floats each */                               \
    X(SetVertexConstants, (UINT start, const float* values, UINT count), (start, values, count))                             \
    X(SetProgramFloats, (ProgramParam param, std::span<const float> values), (param, values))                                 \
    X(SetProgramTexture, (ProgramParam param, BaseTexture* texture), (param, texture))                                       \
    X(SetProgramSamplerState, (ProgramParam param, SamplerState type, DWORD value), (param, type, value))

// The full list puts the front group first, then the backend group, so a single expansion yields
// every operation the abstract Device offers. X must be a function-like macro that takes exactly
// three arguments. A name placed in both groups would be declared twice by any class built from
// this combined list, so each operation belongs to exactly one group.
#define GFX_DEVICE_OPS(X) GFX_FRONT_OPS(X) GFX_BACKEND_OPS(X)
