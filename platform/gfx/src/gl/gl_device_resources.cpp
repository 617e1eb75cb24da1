// Creating and locking device objects, render targets and reading them back.
#include <new>

#include "gl_device_impl.h"

namespace gfx::gl {

namespace {

// Bounds the width and height of CPU-only plain surfaces: at 16384 by 16384 and four bytes a
// pixel, one surface is 1 GiB.
constexpr UINT MaxPlainSurfaceSize = 16384;

// Both formats use the same four-byte layout, so read-back may go from one to the other; only the
// meaning of the fourth byte differs.
bool IsFourByteRgb(Format f) { return f == FMT_A8R8G8B8 || f == FMT_X8R8G8B8; }

}  // namespace

// --- storage helpers -------------------------------------------------------------------------

HRESULT GlDeviceImpl::MakeBackBuffer(UINT width, UINT height) {
    HRESULT hr = S_OK;
    // The back buffer is a one-level render-target texture; if this fails, `hr` carries the reason
    // and the old back buffer and depth buffer are kept.
    auto bb = MakeTextureStorage(context_, maxTextureSize_, width, height, 1, USAGE_RENDERTARGET, FMT_X8R8G8B8, POOL_DEFAULT, false, &hr);
    if (!bb) return hr;
    backDepth_ = MakeRenderbuffer(GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    backBuffer_ = std::move(bb);
    const GLuint fb = backBuffer_->Framebuffer(0);
    // Clears obey the scissor test and the depth and stencil write masks, so these are reset
    // first; otherwise state left from drawing could clip or mask this clear to depth 1.0 and
    // stencil 0.
    glNamedFramebufferRenderbuffer(fb, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, backDepth_.Get());
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearNamedFramebufferfi(fb, GL_DEPTH_STENCIL, 0, 1.0f, 0);
    return S_OK;
}

GLuint GlDeviceImpl::DepthBufferFor(UINT width, UINT height) {
    // One renderbuffer per size is made on first request and then reused, so two 2048x1024 targets
    // share a single depth buffer.
    auto& rb = depthBuffers_[{width, height}];
    if (!rb) rb = MakeRenderbuffer(GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    return rb.Get();
}

void GlDeviceImpl::BindTarget(const Target& t) {
    // Targets that fit share the back buffer's depth buffer, as the callers expect of the
    // one automatic depth buffer; larger ones get their own.
    const bool fits = t.Width() <= backBuffer_->width && t.Height() <= backBuffer_->height;
    // With a 1280x720 back buffer, a 512x512 target uses `backDepth_`, while a 2048x1024 target
    // gets a buffer from `depthBuffers_`.
    const GLuint depth = fits ? backDepth_.Get() : DepthBufferFor(t.Width(), t.Height());
    glNamedFramebufferRenderbuffer(t.storage->Framebuffer(t.level), GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
}

void GlDeviceImpl::LeaveTarget() {
    // Mip levels of an auto-mipmapped target are rebuilt once, when drawing into it ends, rather
    // than after each draw.
    if (target_.storage && target_.storage->AutoGenMips()) glGenerateTextureMipmap(target_.storage->Gpu());
}

namespace {

// A texture of this device's context (the front has checked the object is the device's).
TextureStorage* StorageIn(BaseTexture* texture, const Context* context) {
    // A texture from another device's context gives null here, and every caller turns null into
    // ERR_INVALIDCALL.
    TextureStorage* s = StorageOf(texture).get();
    return s && s->context.get() == context ? s : nullptr;
}

}  // namespace

// --- creation --------------------------------------------------------------------------------

// May run off the render thread (gfx/gl_device.h): the storage makes no GL object there.
HRESULT GlDeviceImpl::DoCreateTexture(UINT width, UINT height, UINT levels, DWORD usage, Format format, Pool pool,
                                    Ref<Texture>* texture) {
    if (!texture) return ERR_INVALIDCALL;
    HRESULT hr = S_OK;
    // The `false` makes a 2D texture; the cube path passes `true` and uses its edge for both
    // sides.
    auto storage = MakeTextureStorage(context_, maxTextureSize_, width, height, levels, usage, format, pool, false, &hr);
    if (!storage) return hr;
    auto made = Ref<Texture>::Adopt(new GlTexture(Front(), std::move(storage)));
    Label(made.Get(), "Texture");
    *texture = std::move(made);
    return S_OK;
}

HRESULT GlDeviceImpl::DoCreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, Pool pool, Ref<VertexBuffer>* buffer) {
    if (!buffer || length == 0) return ERR_INVALIDCALL;
    // Allocating the storage or the object can throw std::bad_alloc, which becomes E_OUTOFMEMORY;
    // `*buffer` is assigned last, so on failure it is left untouched.
    try {
        auto storage = std::make_shared<BufferStorage>(context_, length, usage);
        auto made = Ref<VertexBuffer>::Adopt(new GlVertexBuffer(Front(), length, usage, fvf, pool, std::move(storage)));
        Label(made.Get(), "VertexBuffer");
        *buffer = std::move(made);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT GlDeviceImpl::DoCreateIndexBuffer(UINT length, DWORD usage, Format format, Pool pool, Ref<IndexBuffer>* buffer) {
    // Only 16-bit and 32-bit index formats are accepted.
    if (!buffer || length == 0 || (format != FMT_INDEX16 && format != FMT_INDEX32)) return ERR_INVALIDCALL;
    try {
        auto storage = std::make_shared<BufferStorage>(context_, length, usage);
        auto made = Ref<IndexBuffer>::Adopt(new GlIndexBuffer(Front(), length, usage, format, pool, std::move(storage)));
        Label(made.Get(), "IndexBuffer");
        *buffer = std::move(made);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT GlDeviceImpl::DoCreateOffscreenPlainSurface(UINT width, UINT height, Format format, Pool pool, Ref<Surface>* surface) {
    // A format for which BytesPerPixel gives 0 is rejected, so every plain surface has a fixed
    // byte size per pixel.
    if (!surface || width == 0 || height == 0 || width > MaxPlainSurfaceSize || height > MaxPlainSurfaceSize ||
        BytesPerPixel(format) == 0)
        return ERR_INVALIDCALL;
    try {
        auto made = Ref<Surface>::Adopt(new GlSurface(Front(), SurfaceDesc{format, 0, pool, width, height}));
        Label(made.Get(), "Surface");
        *surface = std::move(made);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT GlDeviceImpl::DoCreateCubeTexture(UINT edge, UINT levels, DWORD usage, Format format, Pool pool, Ref<CubeTexture>* texture) {
    HRESULT hr = S_OK;
    auto storage = MakeTextureStorage(context_, maxTextureSize_, edge, edge, levels, usage, format, pool, true, &hr);
    if (!storage) return hr;
    auto made = Ref<CubeTexture>::Adopt(new GlCubeTexture(Front(), std::move(storage)));
    Label(made.Get(), "CubeTexture");
    *texture = std::move(made);
    return S_OK;
}

HRESULT GlDeviceImpl::DoCreateVertexDeclaration(const VertexElement* elements, Ref<VertexDeclaration>* declaration) {
    std::vector<VertexElement> list;
    // Elements are copied up to, but not including, the end marker, so `elements` must end with
    // one.
    for (const VertexElement* e = elements; !IsDeclEnd(*e); ++e) list.push_back(*e);
    auto made = Ref<VertexDeclaration>::Adopt(new VertexDeclaration(Front(), std::move(list)));
    Label(made.Get(), "VertexDeclaration");
    *declaration = std::move(made);
    return S_OK;
}

// --- textures and surfaces -------------------------------------------------------------------

HRESULT GlDeviceImpl::DoTextureGetLevelDesc(Texture* texture, UINT level, SurfaceDesc* desc) {
    TextureStorage* s = StorageIn(texture, context_.get());
    // With four levels, only levels 0 to 3 are accepted.
    if (!s || !desc || level >= s->levels) return ERR_INVALIDCALL;
    *desc = s->LevelDesc(level);
    return S_OK;
}

HRESULT GlDeviceImpl::DoTextureGetSurfaceLevel(Texture* texture, UINT level, Ref<Surface>* surface) {
    TextureStorage* s = StorageIn(texture, context_.get());
    if (!s || !surface || level >= s->levels) return ERR_INVALIDCALL;
    *surface = SurfaceOfLevel(Front(), static_cast<GlTexture*>(texture)->Storage(), level);
    // Each call labels the returned surface, unless it already has a name.
    Label(surface->Get(), "Surface");
    return S_OK;
}

// Locks may come from another thread: the storage guards its levels, and a written level
// goes to GL when the texture is next used on the render thread.
HRESULT GlDeviceImpl::DoTextureLockRect(Texture* texture, UINT level, LockedRect* locked, const Rect* rect, DWORD flags) {
    TextureStorage* s = StorageIn(texture, context_.get());
    return s ? s->Lock(0, level, locked, rect, flags) : ERR_INVALIDCALL;
}

HRESULT GlDeviceImpl::DoTextureUnlockRect(Texture* texture, UINT level) {
    TextureStorage* s = StorageIn(texture, context_.get());
    return s ? s->Unlock(0, level) : ERR_INVALIDCALL;
}

HRESULT GlDeviceImpl::DoSurfaceLockRect(Surface* surface, LockedRect* locked, const Rect* rect, DWORD flags) {
    auto* s = dynamic_cast<GlSurface*>(surface);
    if (!s) return ERR_INVALIDCALL;
    // A plain surface locks its CPU image; a surface of a texture locks face 0 of its level in the
    // texture storage.
    if (CpuImage* plain = s->Plain()) return plain->Lock(locked, rect, flags);
    return s->Storage()->Lock(0, s->Level(), locked, rect, flags);
}

HRESULT GlDeviceImpl::DoSurfaceUnlockRect(Surface* surface) {
    auto* s = dynamic_cast<GlSurface*>(surface);
    if (!s) return ERR_INVALIDCALL;
    if (CpuImage* plain = s->Plain()) return plain->Unlock(nullptr);
    return s->Storage()->Unlock(0, s->Level());
}

HRESULT GlDeviceImpl::DoCubeTextureLockRect(CubeTexture* texture, CubeFace face, UINT level, LockedRect* locked, const Rect* rect,
                                            DWORD flags) {
    TextureStorage* s = StorageIn(texture, context_.get());
    // The cube face is passed as the storage's face, where the 2D paths always pass face 0.
    return s ? s->Lock(face, level, locked, rect, flags) : ERR_INVALIDCALL;
}

HRESULT GlDeviceImpl::DoCubeTextureUnlockRect(CubeTexture* texture, CubeFace face, UINT level) {
    TextureStorage* s = StorageIn(texture, context_.get());
    return s ? s->Unlock(face, level) : ERR_INVALIDCALL;
}

// --- buffers ---------------------------------------------------------------------------------

HRESULT GlDeviceImpl::DoVertexBufferLock(VertexBuffer* buffer, UINT offset, UINT size, void** data, DWORD flags) {
    auto* b = dynamic_cast<GlVertexBuffer*>(buffer);
    if (!b) return ERR_INVALIDCALL;
    return b->Storage()->Lock(offset, size, data, flags);
}

HRESULT GlDeviceImpl::DoVertexBufferUnlock(VertexBuffer* buffer) {
    auto* b = dynamic_cast<GlVertexBuffer*>(buffer);
    if (!b) return ERR_INVALIDCALL;
    return b->Storage()->Unlock();
}

HRESULT GlDeviceImpl::DoIndexBufferLock(IndexBuffer* buffer, UINT offset, UINT size, void** data, DWORD flags) {
    auto* b = dynamic_cast<GlIndexBuffer*>(buffer);
    if (!b) return ERR_INVALIDCALL;
    return b->Storage()->Lock(offset, size, data, flags);
}

HRESULT GlDeviceImpl::DoIndexBufferUnlock(IndexBuffer* buffer) {
    auto* b = dynamic_cast<GlIndexBuffer*>(buffer);
    if (!b) return ERR_INVALIDCALL;
    return b->Storage()->Unlock();
}

// --- render targets --------------------------------------------------------------------------

HRESULT GlDeviceImpl::DoGetBackBuffer(Ref<Surface>* surface) {
    if (!surface) return ERR_INVALIDCALL;
    *surface = SurfaceOfLevel(Front(), backBuffer_, 0);
    Label(surface->Get(), "Surface");
    return S_OK;
}

HRESULT GlDeviceImpl::DoGetRenderTarget(DWORD index, Ref<Surface>* surface) {
    // Only index 0 is supported, since this backend has a single render target.
    if (!surface || index != 0) return ERR_INVALIDCALL;
    *surface = SurfaceOfLevel(Front(), target_.storage, target_.level);
    Label(surface->Get(), "Surface");
    return S_OK;
}

HRESULT GlDeviceImpl::DoSetRenderTarget(DWORD index, Surface* surface) {
    auto* s = dynamic_cast<GlSurface*>(surface);
    // The surface must be a render-target texture of this device's context; plain surfaces have no
    // storage and fail here.
    if (index != 0 || !s || !s->Storage() || !s->Storage()->IsRenderTarget() || s->Storage()->context != context_)
        return ERR_INVALIDCALL;
    // Setting the current target again does nothing, so its mip levels are not rebuilt and its
    // depth buffer is not reattached.
    if (s->Storage() != target_.storage || s->Level() != target_.level) {
        // LeaveTarget reads `target_`, so it must run before `target_` is replaced.
        LeaveTarget();
        target_ = {s->Storage(), s->Level()};
        BindTarget(target_);
    }
    return S_OK;
}

HRESULT GlDeviceImpl::DoGetRenderTargetData(Surface* target, Surface* destination) {
    auto* src = dynamic_cast<GlSurface*>(target);
    auto* dst = dynamic_cast<GlSurface*>(destination);
    // Reads go only from a render-target texture into a plain CPU surface.
    if (!src || !dst || !src->Storage() || !src->Storage()->IsRenderTarget() || !dst->Plain()) return ERR_INVALIDCALL;
    TextureStorage& s = *src->Storage();
    CpuImage& image = *dst->Plain();
    const Format from = s.format, to = dst->Desc().format;
    // The image must be unlocked and exactly the size of the source level, and the two formats
    // must be equal or both four-byte RGB.
    if (image.locked || image.width != s.LevelWidth(src->Level()) || image.height != s.LevelHeight(src->Level()) ||
        !(from == to || (IsFourByteRgb(from) && IsFourByteRgb(to))))
        return ERR_INVALIDCALL;

    // With no pack buffer bound, glGetTextureImage writes to the client pointer instead of
    // treating it as an offset into a buffer.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The row length in pixels comes from the pitch: a pitch of 2560 at four bytes gives 640-pixel
    // rows, and alignment 1 keeps GL from adding padding of its own.
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(image.pitch / image.bytesPerPixel));
    glGetTextureImage(s.Gpu(), static_cast<GLint>(src->Level()), s.info->format, s.info->type,
                      static_cast<GLsizei>(image.bytes.size()), image.bytes.data());
    // These restore GL's default packing, so later reads are not laid out with this image's pitch.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // An X8 pixel's fourth byte means nothing; give readers an opaque alpha.
    if (IsFourByteRgb(from) && (from == FMT_X8R8G8B8 || to == FMT_X8R8G8B8))
        for (UINT y = 0; y < image.height; ++y)
            for (UINT x = 0; x < image.width; ++x) image.bytes[static_cast<size_t>(y) * image.pitch + x * 4 + 3] = 0xFF;
    return S_OK;
}

}  // namespace gfx::gl
