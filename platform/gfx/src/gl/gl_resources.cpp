#include "gl_resources.h"

#include <algorithm>
#include <bit>
#include <new>

namespace gfx::gl {

UINT PaddedPitch(UINT rowBytes) { return (rowBytes + 63) / 64 * 64 + 64; }

CpuImage::CpuImage(UINT w, UINT h, UINT bpp)
    : width(w), height(h), bytesPerPixel(bpp), pitch(PaddedPitch(w * bpp)), bytes(static_cast<size_t>(pitch) * h) {}

HRESULT CpuImage::Lock(LockedRect* out, const Rect* rect, DWORD flags) {
    if (!out || locked) return ERR_INVALIDCALL;
    Rect r{0, 0, static_cast<long>(width), static_cast<long>(height)};
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            rect->right > r.right || rect->bottom > r.bottom)
            return ERR_INVALIDCALL;
        r = *rect;
    }
    out->Pitch = static_cast<int>(pitch);
    out->pBits = bytes.data() + static_cast<size_t>(r.top) * pitch + static_cast<size_t>(r.left) * bytesPerPixel;
    locked = true;
    readOnly = flags & LOCK_READONLY;
    return S_OK;
}

HRESULT CpuImage::Unlock(bool* written) {
    if (!locked) return ERR_INVALIDCALL;
    locked = false;
    if (written) *written = !readOnly;
    return S_OK;
}

GLuint TextureStorage::Framebuffer(UINT l) {
    auto& fb = level[l].framebuffer;
    if (!fb) {
        fb = MakeFramebuffer();
        glNamedFramebufferTexture(fb.Get(), GL_COLOR_ATTACHMENT0, texture.Get(), static_cast<GLint>(l));
    }
    return fb.Get();
}

void TextureStorage::Upload(UINT l) {
    const CpuImage& cpu = level[l].cpu;
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(cpu.pitch / cpu.bytesPerPixel));
    glTextureSubImage2D(texture.Get(), static_cast<GLint>(l), 0, 0, static_cast<GLsizei>(cpu.width),
                        static_cast<GLsizei>(cpu.height), info->format, info->type, cpu.bytes.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (AutoGenMips() && l == 0) glGenerateTextureMipmap(texture.Get());
}

std::shared_ptr<TextureStorage> MakeTextureStorage(std::shared_ptr<Context> context, UINT width, UINT height, UINT levels,
                                                   DWORD usage, Format format, Pool pool, HRESULT* hr) {
    auto fail = [hr](HRESULT code) -> std::shared_ptr<TextureStorage> {
        *hr = code;
        return nullptr;
    };
    const FormatInfo* info = FindFormat(format);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (!info || width == 0 || height == 0 || width > static_cast<UINT>(maxSize) || height > static_cast<UINT>(maxSize))
        return fail(ERR_INVALIDCALL);
    if (usage & USAGE_DEPTHSTENCIL) return fail(ERR_INVALIDCALL);
    const bool renderTarget = usage & USAGE_RENDERTARGET;
    if (renderTarget && pool != POOL_DEFAULT) return fail(ERR_INVALIDCALL);
    const UINT fullChain = static_cast<UINT>(std::bit_width(std::max(width, height)));
    if (levels > fullChain) return fail(ERR_INVALIDCALL);
    const bool autoGen = usage & USAGE_AUTOGENMIPMAP;
    if (autoGen && levels > 1) return fail(ERR_INVALIDCALL);

    auto s = std::make_shared<TextureStorage>();
    s->context = std::move(context);
    s->format = format;
    s->info = info;
    s->width = width;
    s->height = height;
    s->levels = autoGen ? 1 : (levels == 0 ? fullChain : levels);
    s->glLevels = autoGen ? fullChain : s->levels;
    s->usage = usage;
    s->pool = pool;

    while (glGetError() != GL_NO_ERROR) {
    }
    s->texture = MakeTexture2D();
    glTextureStorage2D(s->texture.Get(), static_cast<GLsizei>(s->glLevels), info->internalFormat, static_cast<GLsizei>(width),
                       static_cast<GLsizei>(height));
    if (glGetError() == GL_OUT_OF_MEMORY) return fail(ERR_OUTOFVIDEOMEMORY);
    ApplySwizzle(s->texture.Get(), *info);
    for (UINT l = 0; l < s->glLevels; ++l) glClearTexImage(s->texture.Get(), static_cast<GLint>(l), info->format, info->type, nullptr);

    const bool lockable = !renderTarget && (pool != POOL_DEFAULT || (usage & USAGE_DYNAMIC));
    try {
        s->level.resize(s->levels);
        if (lockable)
            for (UINT l = 0; l < s->levels; ++l) s->level[l].cpu = CpuImage(s->LevelWidth(l), s->LevelHeight(l), info->bytesPerPixel);
    } catch (const std::bad_alloc&) {
        return fail(E_OUTOFMEMORY);
    }
    *hr = S_OK;
    return s;
}

GlTexture::GlTexture(Device* device, std::shared_ptr<TextureStorage> storage)
    : Texture(device, storage->LevelDesc(0), storage->levels), storage_(std::move(storage)) {
    storage_->owner = this;
}

GlTexture::~GlTexture() { storage_->owner = nullptr; }

GlSurface::GlSurface(Device* device, std::shared_ptr<TextureStorage> storage, UINT level)
    : Surface(device, storage->LevelDesc(level)),
      storage_(std::move(storage)),
      level_(level),
      texture_(Ref<Texture>::Share(storage_->owner)) {
    storage_->level[level_].surface = this;
}

GlSurface::GlSurface(Device* device, const SurfaceDesc& desc)
    : Surface(device, desc), plain_(desc.width, desc.height, BytesPerPixel(desc.format)) {}

GlSurface::~GlSurface() {
    if (storage_ && storage_->level[level_].surface == this) storage_->level[level_].surface = nullptr;
}

Ref<Surface> SurfaceOfLevel(Device* device, const std::shared_ptr<TextureStorage>& storage, UINT level) {
    if (Surface* live = storage->level[level].surface) return Ref<Surface>::Share(live);
    return Ref<Surface>::Adopt(new GlSurface(device, storage, level));
}

BufferStorage::BufferStorage(std::shared_ptr<Context> ctx, UINT length)
    : context(std::move(ctx)), buffer(MakeBuffer()), bytes(length), dirtyBegin(length) {
    glNamedBufferData(buffer.Get(), static_cast<GLsizeiptr>(length), bytes.data(), GL_DYNAMIC_DRAW);
}

HRESULT BufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    const UINT length = static_cast<UINT>(bytes.size());
    if (!data || offset > length) return ERR_INVALIDCALL;
    if (size == 0) size = length - offset;
    if (size > length - offset) return ERR_INVALIDCALL;
    *data = bytes.data() + offset;
    ++locks;
    if (!(flags & LOCK_READONLY)) {
        dirtyBegin = std::min(dirtyBegin, offset);
        dirtyEnd = std::max(dirtyEnd, offset + size);
    }
    return S_OK;
}

HRESULT BufferStorage::Unlock() {
    if (locks == 0) return ERR_INVALIDCALL;
    if (--locks == 0 && dirtyEnd > dirtyBegin) {
        glNamedBufferSubData(buffer.Get(), dirtyBegin, dirtyEnd - dirtyBegin, bytes.data() + dirtyBegin);
        dirtyBegin = static_cast<UINT>(bytes.size());
        dirtyEnd = 0;
    }
    return S_OK;
}

}  // namespace gfx::gl
