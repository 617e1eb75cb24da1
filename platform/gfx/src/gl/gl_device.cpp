// Creation, frame, present, viewport, clear and capabilities of the OpenGL device.
#include <SDL.h>

#include <algorithm>

#include "gl_device_impl.h"

namespace gfx {

std::unique_ptr<GlDevice> GlDevice::Create(SDL_Window* window, UINT width, UINT height, std::string* error) {
    std::string why;
    // A null error pointer is pointed at a local string, so every failure path below can write its
    // reason without checking.
    if (!error) error = &why;
    if (!window || width == 0 || height == 0) {
        *error = "GlDevice needs a window and a back-buffer size";
        return nullptr;
    }
    // Context::Make already wrote the reason into *error on failure. The flag passed here is false
    // where CreateHidden passes true.
    auto context = gl::Context::Make(window, false, error);
    if (!context) return nullptr;
    // An interval of 1 ties each swap to the display refresh. The result is ignored, so a driver
    // that refuses simply presents unsynchronised.
    SDL_GL_SetSwapInterval(1);
    // The constructor only records the size. Init then sizes the back buffer from
    // State().viewport, not from width and height, so it must run after construction. On failure
    // the unique_ptr destroys the half-built device.
    auto device = std::make_unique<gl::GlDeviceImpl>(std::move(context), width, height);
    if (!device->Init(error)) return nullptr;
    return device;
}

// Makes its own hidden window of the back-buffer size, so drawing and reading back work with
// nothing on screen.
std::unique_ptr<GlDevice> GlDevice::CreateHidden(UINT width, UINT height, std::string* error) {
    std::string why;
    if (!error) error = &why;
    if (width == 0 || height == 0) {
        *error = "GlDevice needs a back-buffer size";
        return nullptr;
    }
    // SDL counts subsystem starts, so each successful start here must be matched by one
    // SDL_QuitSubSystem.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow("gfx", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, static_cast<int>(width),
                                          static_cast<int>(height), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto context = gl::Context::Make(window, true, error);
    if (!context) return nullptr;
    // Interval 0: nothing is shown, so a present never waits for the display.
    SDL_GL_SetSwapInterval(0);
    auto device = std::make_unique<gl::GlDeviceImpl>(std::move(context), width, height);
    if (!device->Init(error)) return nullptr;
    return device;
}

namespace gl {

GlDeviceImpl::GlDeviceImpl(std::shared_ptr<Context> context, UINT width, UINT height) : context_(std::move(context)) {
    TargetChanged(width, height);
}

// Making the context current first lets the deletions reach the GL objects from whichever thread
// destroys the device.
GlDeviceImpl::~GlDeviceImpl() {
    context_->MakeCurrent();
    context_->DeleteRetired();
}

// Checks the driver limits, then builds the back buffer and the per-device GL objects, then fills
// the caps that DoGetDeviceCaps hands out.
bool GlDeviceImpl::Init(std::string* error) {
    // Every vertex input a program reads needs a location, and every stream a binding.
    GLint attributes = 0, bindings = 0, maxSize = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    glGetIntegerv(GL_MAX_VERTEX_ATTRIB_BINDINGS, &bindings);
    if (attributes < static_cast<GLint>(AttribLocationCount) || bindings < static_cast<GLint>(MaxStreams)) {
        *error = "OpenGL gives " + std::to_string(attributes) + " vertex attributes and " + std::to_string(bindings) +
                 " vertex buffer bindings; the device needs " + std::to_string(AttribLocationCount) + " and " +
                 std::to_string(MaxStreams);
        return false;
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The max keeps the stored limit at 1 or more even if the query leaves 0.
    maxTextureSize_ = static_cast<UINT>(std::max(maxSize, 1));

    if (Failed(MakeBackBuffer(State().viewport.Width, State().viewport.Height))) {
        *error = "cannot make the back buffer";
        return false;
    }
    // Draws and clears go to level 0 of the back buffer until the target is changed.
    target_ = {backBuffer_, 0};
    BindTarget(target_);

    pipeline_ = MakePipeline();
    uniformBuffer_ = MakeBuffer();
    // Storage is allocated empty here because UploadFixedUniforms fills it with
    // glNamedBufferSubData, which needs the full size to exist already.
    glNamedBufferData(uniformBuffer_.Get(), sizeof(FixedUniforms), nullptr, GL_DYNAMIC_DRAW);
    userVertices_ = MakeBuffer();
    registers_ = MakeBuffer();
    // The register buffer is sized for the whole vertexConstants array, which UploadFixedUniforms
    // copies in one call whenever registers_ is dirty.
    glNamedBufferData(registers_.Get(), sizeof(DeviceState::vertexConstants), nullptr, GL_DYNAMIC_DRAW);
    for (DWORD i = 0; i < MaxTextureStages; ++i) {
        stageSamplers_[i] = MakeSampler();
        // Each stage gets its own sampler object, set from that stage's current sampler states.
        ApplySamplerStates(stageSamplers_[i].Get(), State().states.sampler[i]);
    }
    // Programs that read a colour the vertices do not have get white diffuse, no specular.
    glVertexAttrib4f(AttribDiffuse, 1, 1, 1, 1);
    glVertexAttrib4f(AttribSpecular, 0, 0, 0, 0);

    // The {1, 1} start keeps MaxPointSize at 1 if the query writes nothing. Element [1] is the
    // largest size the driver draws.
    GLfloat pointRange[2] = {1, 1};
    glGetFloatv(GL_POINT_SIZE_RANGE, pointRange);
    caps_.DevCaps = DEVCAPS_HWTRANSFORMANDLIGHT;
    caps_.VertexShaderVersion = ShaderVersion(3, 0);
    caps_.PixelShaderVersion = ShaderVersion(3, 0);
    caps_.MaxTextureWidth = caps_.MaxTextureHeight = maxTextureSize_;
    caps_.MaxPointSize = pointRange[1];
    caps_.MaxActiveLights = MaxLights;
    caps_.MaxSimultaneousTextures = MaxTextureStages;
    caps_.PostPixelShaderBlending = true;
    caps_.TextureCaps = PTEXTURECAPS_CUBEMAP;
    caps_.MaxStreams = MaxStreams;
    caps_.MaxVertexShaderConst = VertexConstantRegisters;
    return true;
}

// Names only unlabelled resources, as the kind followed by a running number per kind: the first of
// a kind gets "#1". The counter is shared, so only the increment is done under labelMutex_, and
// the string is built outside it.
void GlDeviceImpl::Label(Resource* r, const char* kind) {
    if (!r->Label().empty()) return;
    UINT n = 0;
    {
        const std::lock_guard lock(labelMutex_);
        n = ++labelCounts_[kind];
    }
    r->SetLabel(std::string(kind) + "#" + std::to_string(n));
}

// Returns the copy Init filled, so the values do not change while the device lives.
HRESULT GlDeviceImpl::DoGetDeviceCaps(Caps* caps) {
    *caps = caps_;
    return S_OK;
}

// Objects released on other threads since the last frame are deleted here.
HRESULT GlDeviceImpl::DoBeginScene() {
    context_->DeleteRetired();
    return S_OK;
}
HRESULT GlDeviceImpl::DoEndScene() { return S_OK; }

// Clears the window to black, then copies the back buffer onto it upside down, placing its top
// edge topMargin_ rows below the window's top. For example, with a window 600 rows tall, a margin
// of 20 and a picture 480 tall, the destination runs from row 580 down to row 100. After that it
// draws the overlay, swaps and frees retired objects.
HRESULT GlDeviceImpl::DoPresent() {
    SDL_Window* window = context_->Window();
    int windowW = 0, windowH = 0;
    SDL_GL_GetDrawableSize(window, &windowW, &windowH);
    const auto w = static_cast<GLint>(backBuffer_->width);
    const auto h = static_cast<GLint>(backBuffer_->height);
    const GLint top = windowH - topMargin_;  // GL counts window rows from the bottom

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Scissor and colour mask are reset because the last clear or draw may have left them set, and
    // both limit the clear below.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLfloat black[4] = {0, 0, 0, 1};
    // The black clear covers the margin and any window area larger than the back buffer.
    glClearNamedFramebufferfv(0, GL_COLOR, 0, black);
    // Back-buffer row 0 is the top of the picture: it goes to the highest window row.
    glBlitNamedFramebuffer(backBuffer_->Framebuffer(0), 0, 0, 0, w, h, 0, top, w, top - h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The overlay draws into the window framebuffer after the blit, so it lies on top of the
    // picture.
    if (overlay_) overlay_();
    SDL_GL_SwapWindow(window);
    context_->DeleteRetired();
    return S_OK;
}

// A zero size is refused before anything changes. Otherwise a new back buffer of the new size
// becomes the level-0 target, and TargetChanged receives the new size.
HRESULT GlDeviceImpl::Reset(UINT width, UINT height) {
    if (width == 0 || height == 0) return ERR_INVALIDCALL;
    LeaveTarget();
    if (HRESULT hr = MakeBackBuffer(width, height); Failed(hr)) return hr;
    target_ = {backBuffer_, 0};
    BindTarget(target_);
    TargetChanged(width, height);
    return S_OK;
}

// Clears only the viewport rectangle, using the scissor. The colour is cleared only when
// CLEAR_TARGET is set, and depth and stencil only when their flags are set.
HRESULT GlDeviceImpl::DoClear(DWORD flags, Color color, float z, DWORD stencil) {
    ApplyFramebuffer();
    const Viewport& v = State().viewport;
    const GLuint fb = target_.storage->Framebuffer(target_.level);
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
              static_cast<GLsizei>(v.Height));
    if (flags & CLEAR_TARGET) {
        // GL clears honour the write masks, so the colour, depth and stencil masks are opened
        // first. ApplyPipelineState sets them again before the next draw.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const auto c = ColorToFloats(color);
        glClearNamedFramebufferfv(fb, GL_COLOR, 0, c.data());
    }
    // Depth is clamped to 0..1 and stencil is cut to its low 8 bits. For example, a stencil of
    // 0x1FF clears to 0xFF.
    const GLfloat depth = std::clamp(z, 0.0f, 1.0f);
    const auto s = static_cast<GLint>(stencil & 0xFF);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // With both flags set, one combined depth-stencil clear is used, since the two live in one
    // attachment.
    if ((flags & CLEAR_ZBUFFER) && (flags & CLEAR_STENCIL))
        glClearNamedFramebufferfi(fb, GL_DEPTH_STENCIL, 0, depth, s);
    else if (flags & CLEAR_ZBUFFER)
        glClearNamedFramebufferfv(fb, GL_DEPTH, 0, &depth);
    else if (flags & CLEAR_STENCIL)
        glClearNamedFramebufferiv(fb, GL_STENCIL, 0, &s);
    glDisable(GL_SCISSOR_TEST);
    return S_OK;
}

// Nothing to do here: ApplyFramebuffer reads State().viewport at every draw and clear.
HRESULT GlDeviceImpl::DoSetViewport(const Viewport*) { return S_OK; }

}  // namespace gl
}  // namespace gfx
