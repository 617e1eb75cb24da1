// The OpenGL device. Its operations are spread over files by topic:
//   gl_device.cpp            creation, frame, present, viewport, clear, caps
//   gl_device_resources.cpp  creating and locking objects, render targets, read-back
//   gl_device_state.cpp      render, stage and sampler states, transforms, lights, material
//   gl_device_draw.cpp       geometry and draws: GL state, programs, textures, vertex input
//   gl_device_programs.cpp   programs and their parameters
//
// The checked front (checked_device.h) has checked every call and keeps the device state;
// this backend reads that state and writes it to GL at every draw and clear, so whatever the
// overlay (or anyone else) does to GL state between frames cannot leak into drawing. What
// it keeps itself is GL's side of things: the storage of bound objects, samplers, programs.
//
// The texture operations another thread may call (gfx/gl_device.h) touch only the texture's
// storage, which guards itself, and the label counters, guarded here.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

#include "fixed_function_shaders.h"
#include "gfx/gl_device.h"
#include "gfx/state_defaults.h"
#include "gl_object.h"
#include "gl_program.h"
#include "gl_resources.h"
#include "shader_interface.h"

namespace gfx::gl {

class GlDeviceImpl final : public GlDevice {
public:
    GlDeviceImpl(std::shared_ptr<Context> context, UINT width, UINT height);
    ~GlDeviceImpl() override;
    // Makes the back buffer and the device's own GL objects.
    bool Init(std::string* error);

    HRESULT Reset(UINT width, UINT height) override;
    void SetTopMargin(int pixels) override { topMargin_ = pixels < 0 ? 0 : pixels; }
    void SetOverlay(std::function<void()> overlay) override { overlay_ = std::move(overlay); }
    SDL_Window* Window() const override { return context_->Window(); }
    void* GlContext() const override { return context_->Handle(); }

    // Internals, for tests.
    const FixedFunctionCache& FixedPrograms() const { return fixedPrograms_; }
    Context& SharedContext() const { return *context_; }

protected:
#define GFX_DECLARE_DO(name, params, args) HRESULT Do##name params override;
    GFX_BACKEND_OPS(GFX_DECLARE_DO)
#undef GFX_DECLARE_DO

private:
    struct Target {
        std::shared_ptr<TextureStorage> storage;
        UINT level = 0;
        UINT Width() const { return storage->LevelWidth(level); }
        UINT Height() const { return storage->LevelHeight(level); }
    };

    // resources
    HRESULT MakeBackBuffer(UINT width, UINT height);
    void BindTarget(const Target& target);  // colour and depth attachments
    void LeaveTarget();                     // the current target is being switched away from
    GLuint DepthBufferFor(UINT width, UINT height);
    // Names a new object "Texture#3" and so on, unless it already has a name.
    void Label(Resource* r, const char* kind);

    // draws
    // Everything a draw needs but its vertex source; *vao is the vertex array to feed.
    HRESULT BeginDraw(PrimitiveType type, GLuint* vao);
    // Binds the streams the current format or declaration reads to the vertex array.
    void BindStreams(GLuint vao);
    void ApplyPipelineState();
    void ApplyFramebuffer();
    FixedFunctionState CurrentFixedState(PrimitiveType type) const;
    void UploadFixedUniforms();
    void BindTextures(const FixedFunctionState& ff, bool fixedFragment);
    GLuint SamplingTexture(const std::shared_ptr<TextureStorage>& storage);
    GLuint VertexArrayFor(DWORD fvf);
    // The vertex array feeding a declaration's fields to the inputs of a program whose
    // inputs have these locations.
    GLuint VertexArrayFor(const VertexDeclaration& declaration, const InputLocations& inputs);

    std::shared_ptr<Context> context_;
    UINT maxTextureSize_ = 0;
    std::mutex labelMutex_;  // labels may be given on another thread (textures)
    std::map<std::string, UINT> labelCounts_;

    // targets
    std::shared_ptr<TextureStorage> backBuffer_;
    RenderbufferObject backDepth_;
    Target target_;
    std::map<std::pair<UINT, UINT>, RenderbufferObject> depthBuffers_;
    int topMargin_ = 0;
    std::function<void()> overlay_;

    // GL's side of what is bound
    std::array<std::shared_ptr<TextureStorage>, MaxTextureStages> stageTextures_;
    std::array<SamplerObject, MaxTextureStages> stageSamplers_;
    std::array<std::shared_ptr<BufferStorage>, MaxStreams> streams_;
    std::shared_ptr<BufferStorage> indices_;
    std::shared_ptr<ProgramStorage> vertexProgram_, fragmentProgram_;

    // GL objects of the device
    FixedFunctionCache fixedPrograms_;
    PipelineObject pipeline_;
    std::map<DWORD, VertexArrayObject> vertexArrays_;
    // By the bytes of the elements and of the program's input locations.
    std::map<std::string, VertexArrayObject> declarationArrays_;
    BufferObject registers_;  // the vertex-program constant registers
    bool registersDirty_ = true;
    BufferObject uniformBuffer_;
    BufferObject userVertices_;  // DrawPrimitiveUP data
    // Copies of a render target that is sampled while drawn into, by size and format.
    std::map<std::tuple<UINT, UINT, Format>, std::shared_ptr<TextureStorage>> feedbackCopies_;
    Caps caps_;
};

}  // namespace gfx::gl
