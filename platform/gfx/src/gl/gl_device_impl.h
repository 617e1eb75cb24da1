// The OpenGL device. Its operations are spread over files by topic:
//   gl_device.cpp            creation, frame, present, viewport, clear, caps
//   gl_device_resources.cpp  creating and locking objects, render targets, read-back
//   gl_device_state.cpp      render, stage and sampler states, transforms, lights, material
//   gl_device_draw.cpp       geometry and draws: GL state, programs, textures, vertex input
//   gl_device_programs.cpp   programs and their parameters
//
// Device state is kept in our terms and written to GL at every draw and clear, so whatever
// the overlay (or anyone else) does to GL state between frames cannot leak into drawing.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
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

    GFX_DEVICE_OPS(GFX_DECLARE_OVERRIDE)

    HRESULT Reset(UINT width, UINT height) override;
    void SetTopMargin(int pixels) override { topMargin_ = pixels < 0 ? 0 : pixels; }
    void SetOverlay(std::function<void()> overlay) override { overlay_ = std::move(overlay); }
    SDL_Window* Window() const override { return context_->Window(); }
    void* GlContext() const override { return context_->Handle(); }

private:
    struct Target {
        std::shared_ptr<TextureStorage> storage;
        UINT level = 0;
        UINT Width() const { return storage->LevelWidth(level); }
        UINT Height() const { return storage->LevelHeight(level); }
    };
    struct Stream {
        std::shared_ptr<BufferStorage> buffer;
        UINT length = 0;
        UINT offset = 0;
        UINT stride = 0;
    };

    // resources
    HRESULT MakeBackBuffer(UINT width, UINT height);
    void BindTarget(const Target& target);  // colour and depth attachments
    void LeaveTarget();                     // the current target is being switched away from
    GLuint DepthBufferFor(UINT width, UINT height);
    // Names a new object "Texture#3" and so on, unless it already has a name.
    void Label(Resource* r, const char* kind);

    // state
    Matrix* TransformOf(TransformType type);  // null for types we do not keep

    // draws
    // Everything a draw needs but its vertex source; *vao is the vertex array to feed.
    HRESULT BeginDraw(PrimitiveType type, DWORD fvf, GLuint* vao);
    void ApplyPipelineState();
    void ApplyFramebuffer();
    FixedFunctionState CurrentFixedState(PrimitiveType type, DWORD fvf) const;
    void UploadFixedUniforms();
    void BindTextures(const FixedFunctionState& ff, bool fixedFragment);
    GLuint SamplingTexture(const std::shared_ptr<TextureStorage>& storage);
    GLuint VertexArrayFor(DWORD fvf);

    std::shared_ptr<Context> context_;
    StateBlock state_ = DefaultStateBlock();
    std::map<std::string, UINT> labelCounts_;

    // targets
    std::shared_ptr<TextureStorage> backBuffer_;
    RenderbufferObject backDepth_;
    Target target_;
    std::map<std::pair<UINT, UINT>, RenderbufferObject> depthBuffers_;
    Viewport viewport_;
    bool inScene_ = false;
    int topMargin_ = 0;
    std::function<void()> overlay_;

    // fixed-function state
    std::array<std::shared_ptr<TextureStorage>, MaxTextureStages> stageTextures_;
    std::array<SamplerObject, MaxTextureStages> stageSamplers_;
    Matrix world_{1}, view_{1}, proj_{1};
    std::array<Matrix, MaxTextureStages> texTransforms_;
    std::array<Light, 8> lights_{};
    std::array<bool, 8> lightEnabled_{};
    Material material_{};

    // geometry and programs
    DWORD fvf_ = 0;
    Stream stream_;
    std::shared_ptr<BufferStorage> indices_;
    UINT indexSize_ = 2;
    std::shared_ptr<ProgramStorage> vertexProgram_, fragmentProgram_;

    // GL objects of the device
    FixedFunctionCache fixedPrograms_;
    PipelineObject pipeline_;
    std::map<DWORD, VertexArrayObject> vertexArrays_;
    BufferObject uniformBuffer_;
    BufferObject userVertices_;  // DrawPrimitiveUP data
    // Copies of a render target that is sampled while drawn into, by size and format.
    std::map<std::tuple<UINT, UINT, Format>, std::shared_ptr<TextureStorage>> feedbackCopies_;
    Caps caps_;
};

}  // namespace gfx::gl
