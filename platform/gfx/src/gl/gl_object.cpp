/*
 * Creates and deletes the GL object names held by the owning handles, and makes and tears down the
 * SDL OpenGL 4.5 core context. Every Make function and DeleteObject calls NoteGlEntry first, so
 * the counter records any GL entry made on a thread with no current context. Context::Make sets
 * the context attributes, creates the context, wraps it in an object whose destructor frees it,
 * makes it current and checks the version; with GFX_GL_DEBUG set, it asks for a debug context and
 * routes driver messages to the log. Retired names are taken under the mutex and deleted later
 * where the context is current.
 */
#include "gl_object.h"
#include "logging/log.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace gfx::gl {

namespace {
// Relaxed ordering is enough because this is a count read by tests and orders no other memory.
std::atomic<std::uint64_t> entriesWithoutContext{0};
}  // namespace

void NoteGlEntry() {
    if (!SDL_GL_GetCurrentContext()) entriesWithoutContext.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t GlEntriesWithoutContext() { return entriesWithoutContext.load(std::memory_order_relaxed); }

void DeleteObject(ObjectKind kind, GLuint id) {
    NoteGlEntry();
    switch (kind) {
    case ObjectKind::Texture: glDeleteTextures(1, &id); break;
    case ObjectKind::Buffer: glDeleteBuffers(1, &id); break;
    case ObjectKind::Framebuffer: glDeleteFramebuffers(1, &id); break;
    case ObjectKind::Renderbuffer: glDeleteRenderbuffers(1, &id); break;
    case ObjectKind::Sampler: glDeleteSamplers(1, &id); break;
    case ObjectKind::VertexArray: glDeleteVertexArrays(1, &id); break;
    case ObjectKind::Pipeline: glDeleteProgramPipelines(1, &id); break;
    // Programs are deleted by their single name, whereas the other kinds are deleted with a count
    // and an array.
    case ObjectKind::Program: glDeleteProgram(id); break;
    }
}

TextureObject MakeTexture(GLenum target) {
    NoteGlEntry();
    GLuint id = 0;
    glCreateTextures(target, 1, &id);
    return TextureObject(id);
}

BufferObject MakeBuffer() {
    NoteGlEntry();
    GLuint id = 0;
    glCreateBuffers(1, &id);
    return BufferObject(id);
}

FramebufferObject MakeFramebuffer() {
    NoteGlEntry();
    GLuint id = 0;
    glCreateFramebuffers(1, &id);
    return FramebufferObject(id);
}

RenderbufferObject MakeRenderbuffer(GLenum internalFormat, GLsizei width, GLsizei height) {
    NoteGlEntry();
    GLuint id = 0;
    glCreateRenderbuffers(1, &id);
    // Storage is allocated at creation, so the renderbuffer can be attached at once, and its size
    // is fixed from then on.
    glNamedRenderbufferStorage(id, internalFormat, width, height);
    return RenderbufferObject(id);
}

SamplerObject MakeSampler() {
    NoteGlEntry();
    GLuint id = 0;
    glCreateSamplers(1, &id);
    return SamplerObject(id);
}

VertexArrayObject MakeVertexArray() {
    NoteGlEntry();
    GLuint id = 0;
    glCreateVertexArrays(1, &id);
    return VertexArrayObject(id);
}

PipelineObject MakePipeline() {
    NoteGlEntry();
    GLuint id = 0;
    glCreateProgramPipelines(1, &id);
    return PipelineObject(id);
}

namespace {

bool DebugRequested() {
    const char* v = std::getenv("GFX_GL_DEBUG");
    // Any non-empty value whose first character is not '0' turns debugging on, so "1" enables it
    // while "0" and "01" do not.
    return v && *v && *v != '0';
}

void GLAPIENTRY PrintDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message, const void*) {
    // Notification-level messages are dropped before they reach the log.
    if (severity == GL_DEBUG_SEVERITY_NOTIFICATION) return;
    // Asked for with GFX_GL_DEBUG: the driver's errors are errors, its remarks notes.
    if (type == GL_DEBUG_TYPE_ERROR)
        logging::Error("gfx", std::string("GL error: ") + message);
    else
        logging::Info("gfx", std::string("GL message: ") + message);
}

}  // namespace

std::shared_ptr<Context> Context::Make(SDL_Window* window, bool ownsWindow, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Context> {
        if (error) *error = why;
        return nullptr;
    };
    if (!window) return fail("no window");
    // Until the context object exists, a window handed to us is ours to close on failure.
    auto failEarly = [&](const std::string& why) {
        if (ownsWindow) {
            SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        return fail(why);
    };
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, DebugRequested() ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // When the context cannot be made, an owned window is closed before the reason is returned.
    if (!context) return failEarly(std::string("cannot create an OpenGL 4.5 core context: ") + SDL_GetError());
    // From here the context (and the window, when ours) belong to the object.
    std::shared_ptr<Context> made(new Context(window, context, ownsWindow));
    made->MakeCurrent();
    // From here the object owns the context, so returning null drops it and its destructor deletes
    // the context, along with the window when owned.
    if (epoxy_gl_version() < 45) return fail("OpenGL 4.5 is not available");
    if (DebugRequested()) {
        // Synchronous output makes the callback run inside the GL call that raised the message.
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(PrintDebugMessage, nullptr);
    }
    return made;
}

Context::Context(SDL_Window* window, void* context, bool ownsWindow)
    : window_(window), context_(context), ownsWindow_(ownsWindow) {}

Context::~Context() {
    SDL_GL_DeleteContext(context_);
    if (ownsWindow_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void Context::MakeCurrent() const { SDL_GL_MakeCurrent(window_, context_); }

bool Context::IsCurrent() const { return SDL_GL_GetCurrentContext() == context_; }

void Context::DeleteRetired() {
    std::vector<std::pair<ObjectKind, GLuint>> retired;
    {
        const std::lock_guard lock(retiredMutex_);
        // Swapping the list out under the lock and deleting afterwards lets other threads keep
        // retiring names, and keeps every GL call outside the mutex.
        retired.swap(retired_);
    }
    for (const auto& [kind, id] : retired) DeleteObject(kind, id);
}

}  // namespace gfx::gl
