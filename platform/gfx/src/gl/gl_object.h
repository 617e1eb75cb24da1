// Owning handles for OpenGL object names, and the GL context they live in.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;

namespace gfx::gl {

enum class ObjectKind { Texture, Buffer, Framebuffer, Renderbuffer, Sampler, VertexArray, Pipeline, Program };

void DeleteObject(ObjectKind kind, GLuint id);

// GL may only be called on a thread where a context of ours is current (the render thread,
// gfx/gl_device.h). The places where this backend makes, fills or deletes GL objects note
// each entry here; one reached on a thread without a current context is counted, so a
// test can show that work done on another thread never reached GL.
void NoteGlEntry();
std::uint64_t GlEntriesWithoutContext();

// One GL object name, deleted with the handle.
template <ObjectKind K>
class Object {
public:
    Object() = default;
    explicit Object(GLuint id) : id_(id) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    Object(Object&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    Object& operator=(Object&& o) noexcept {
        if (this != &o) Reset(std::exchange(o.id_, 0));
        return *this;
    }
    ~Object() { Reset(); }

    void Reset(GLuint id = 0) {
        if (id_) DeleteObject(K, id_);
        id_ = id;
    }
    // Gives up the name without deleting it.
    GLuint Release() { return std::exchange(id_, 0); }
    GLuint Get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    GLuint id_ = 0;
};

using TextureObject = Object<ObjectKind::Texture>;
using BufferObject = Object<ObjectKind::Buffer>;
using FramebufferObject = Object<ObjectKind::Framebuffer>;
using RenderbufferObject = Object<ObjectKind::Renderbuffer>;
using SamplerObject = Object<ObjectKind::Sampler>;
using VertexArrayObject = Object<ObjectKind::VertexArray>;
using PipelineObject = Object<ObjectKind::Pipeline>;
using ProgramObject = Object<ObjectKind::Program>;

// GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP.
TextureObject MakeTexture(GLenum target);
BufferObject MakeBuffer();
FramebufferObject MakeFramebuffer();
RenderbufferObject MakeRenderbuffer(GLenum internalFormat, GLsizei width, GLsizei height);
SamplerObject MakeSampler();
VertexArrayObject MakeVertexArray();
PipelineObject MakePipeline();

// The SDL GL context (and the hidden window it made, if any). Every GPU-side object holds
// it, so the context outlives the last of them even when the device goes first.
class Context {
public:
    // Makes a 4.5 core context on `window` and makes it current; null with a reason on failure.
    // With `ownsWindow` the window is destroyed with the context, or at once on failure, and
    // the SDL video subsystem initialised for it is shut down.
    static std::shared_ptr<Context> Make(SDL_Window* window, bool ownsWindow, std::string* error);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    SDL_Window* Window() const { return window_; }
    void* Handle() const { return context_; }
    void MakeCurrent() const;
    // Whether this context is current on the calling thread, so GL may be called here.
    bool IsCurrent() const;

    // A GL object let go of where the context is not current: its name waits here until
    // DeleteRetired runs where it is. Any thread.
    template <ObjectKind K>
    void Retire(Object<K>& object) {
        if (!object) return;
        const std::lock_guard lock(retiredMutex_);
        retired_.emplace_back(K, object.Release());
    }
    // Deletes the retired objects; only where the context is current.
    void DeleteRetired();

private:
    Context(SDL_Window* window, void* context, bool ownsWindow);
    SDL_Window* window_;
    void* context_;
    bool ownsWindow_;
    std::mutex retiredMutex_;
    std::vector<std::pair<ObjectKind, GLuint>> retired_;
};

}  // namespace gfx::gl
