/*
 * Keeps CPU copies of textures and buffers and moves them into GL. A texture lock writes into a
 * per-level CpuImage under the storage mutex, and the unlock flags the level as written. Gpu on
 * the render thread makes the GL texture if needed, uploads the flagged levels and regenerates
 * mip-maps when a base level changed. A buffer widens a dirty range over nested locks and uploads
 * it on the last unlock, in a way chosen by the lock flags. Storage and the live texture and
 * surface objects point at each other through raw pointers that constructors set and destructors
 * clear.
 */
#include "gl_resources.h"

#include <algorithm>
#include <cstring>
#include <bit>
#include <new>

namespace gfx::gl {

// The row is rounded up to a multiple of 64, then 64 bytes of slack are added: 100 bytes give 128
// + 64 = 192, and 64 bytes give 128.
UINT PaddedPitch(UINT rowBytes) { return (rowBytes + 63) / 64 * 64 + 64; }

CpuImage::CpuImage(UINT w, UINT h, UINT bpp)
    : width(w), height(h), bytesPerPixel(bpp), pitch(PaddedPitch(w * bpp)), bytes(static_cast<size_t>(pitch) * h) {}

// An image takes one lock at a time; a second lock fails until Unlock is called.
HRESULT CpuImage::Lock(LockedRect* out, const Rect* rect, DWORD flags) {
    if (!out || locked) return ERR_INVALIDCALL;
    Rect r{0, 0, static_cast<long>(width), static_cast<long>(height)};
    if (rect) {
        // The rect must be non-empty and lie inside the image; right and bottom are exclusive.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            rect->right > r.right || rect->bottom > r.bottom)
            return ERR_INVALIDCALL;
        r = *rect;
    }
    out->Pitch = static_cast<int>(pitch);
    // pBits points at the rect's top-left pixel. With pitch 192, 4 bytes per pixel and a rect at
    // (2, 3), the offset is 3 * 192 + 2 * 4 = 584.
    out->pBits = bytes.data() + static_cast<size_t>(r.top) * pitch + static_cast<size_t>(r.left) * bytesPerPixel;
    locked = true;
    readOnly = flags & LOCK_READONLY;
    return S_OK;
}

HRESULT CpuImage::Unlock(bool* written) {
    if (!locked) return ERR_INVALIDCALL;
    locked = false;
    // Any lock that was not read-only counts as written, whether or not the caller changed a byte.
    if (written) *written = !readOnly;
    return S_OK;
}

TextureStorage::~TextureStorage() {
    // Released off the render thread: GL deletes the objects there later.
    if (context && !context->IsCurrent()) {
        context->Retire(texture_);
        for (Level& l : level) context->Retire(l.framebuffer);
    }
}

// For a cube with 3 levels, face 2 level 1 is entry 7. The mutex keeps Gpu from uploading a level
// while it is being locked.
HRESULT TextureStorage::Lock(UINT face, UINT l, LockedRect* locked, const Rect* rect, DWORD flags) {
    // A storage that is not lockable has empty CpuImages, so its locks are refused before the
    // mutex is taken.
    if (face >= faces || l >= levels || !Lockable()) return ERR_INVALIDCALL;
    const std::lock_guard lock(mutex_);
    return level[face * levels + l].cpu.Lock(locked, rect, flags);
}

HRESULT TextureStorage::Unlock(UINT face, UINT l) {
    if (face >= faces || l >= levels || !Lockable()) return ERR_INVALIDCALL;
    const std::lock_guard lock(mutex_);
    Level& at = level[face * levels + l];
    bool written = false;
    if (HRESULT hr = at.cpu.Unlock(&written); Failed(hr)) return hr;
    if (written) {
        at.written = true;
        // This release store pairs with the acquire load in Gpu, so the render thread sees the
        // written flags.
        pending_.store(true, std::memory_order_release);
    }
    return S_OK;
}

bool TextureStorage::MakeGpu() {
    if (texture_) return true;
    NoteGlEntry();
    // Older errors are drained first so that the check after allocation sees only the allocation's
    // own error.
    while (glGetError() != GL_NO_ERROR) {
    }
    TextureObject made = MakeTexture(IsCube() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    // glLevels gives an auto-mip-map texture its full chain in GL, while the caller sees one
    // level.
    glTextureStorage2D(made.Get(), static_cast<GLsizei>(glLevels), info->internalFormat, static_cast<GLsizei>(width),
                       static_cast<GLsizei>(height));
    // Only out-of-memory counts as failure. The new texture is dropped and texture_ stays empty,
    // so a later call tries again.
    if (glGetError() == GL_OUT_OF_MEMORY) return false;
    ApplySwizzle(made.Get(), *info);
    // Null data clears each level to zero, so levels never written hold zeros.
    for (UINT l = 0; l < glLevels; ++l) glClearTexImage(made.Get(), static_cast<GLint>(l), info->format, info->type, nullptr);
    texture_ = std::move(made);
    return true;
}

GLuint TextureStorage::Gpu() {
    if (!texture_ && !MakeGpu()) return 0;
    // When nothing is pending, the texture is returned without taking the mutex.
    if (!pending_.load(std::memory_order_acquire)) return texture_.Get();
    const std::lock_guard lock(mutex_);
    bool stillPending = false, baseSent = false;
    for (UINT face = 0; face < faces; ++face) {
        for (UINT l = 0; l < levels; ++l) {
            Level& at = level[face * levels + l];
            if (!at.written) continue;
            // A writer holds the lock: what it writes goes at the next use.
            if (at.cpu.locked) {
                stillPending = true;
                continue;
            }
            Upload(face, l);
            at.written = false;
            // The base level of any face triggers mip-map regeneration below.
            baseSent = baseSent || l == 0;
        }
    }
    if (AutoGenMips() && baseSent) glGenerateTextureMipmap(texture_.Get());
    // A level still locked keeps the flag set, so the next call uploads it.
    pending_.store(stillPending, std::memory_order_release);
    return texture_.Get();
}

// The level index is used directly, so this is face 0. The framebuffer is made once and cached,
// and the Gpu call uploads pending levels before attaching.
GLuint TextureStorage::Framebuffer(UINT l) {
    auto& fb = level[l].framebuffer;
    if (!fb) {
        fb = MakeFramebuffer();
        glNamedFramebufferTexture(fb.Get(), GL_COLOR_ATTACHMENT0, Gpu(), static_cast<GLint>(l));
    }
    return fb.Get();
}

void TextureStorage::Upload(UINT face, UINT l) {
    NoteGlEntry();
    const CpuImage& cpu = level[face * levels + l].cpu;
    // Unbinding any pixel unpack buffer makes GL read the pointer as client memory.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The row length is given in pixels so the padding is skipped: pitch 192 at 4 bytes per pixel
    // gives 48.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(cpu.pitch / cpu.bytesPerPixel));
    // Row 0 of the CPU copy is GL's first row (t = 0), which is v = 0 for 2D textures and
    // the top row of a cube face as Direct3D lays the faces out (+X, -X, +Y, -Y, +Z, -Z,
    // GL's layer order too).
    if (IsCube())
        glTextureSubImage3D(texture_.Get(), static_cast<GLint>(l), 0, 0, static_cast<GLint>(face), static_cast<GLsizei>(cpu.width),
                            static_cast<GLsizei>(cpu.height), 1, info->format, info->type, cpu.bytes.data());
    else
        glTextureSubImage2D(texture_.Get(), static_cast<GLint>(l), 0, 0, static_cast<GLsizei>(cpu.width),
                            static_cast<GLsizei>(cpu.height), info->format, info->type, cpu.bytes.data());
    // Restores the GL default row length of 0 and alignment of 4 for any other upload.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

std::shared_ptr<TextureStorage> MakeTextureStorage(std::shared_ptr<Context> context, UINT maxSize, UINT width, UINT height,
                                                   UINT levels, DWORD usage, Format format, Pool pool, bool cube, HRESULT* hr) {
    auto fail = [hr](HRESULT code) -> std::shared_ptr<TextureStorage> {
        *hr = code;
        return nullptr;
    };
    const FormatInfo* info = FindFormat(format);
    if (!info || width == 0 || height == 0 || width > maxSize || height > maxSize || (cube && width != height))
        return fail(ERR_INVALIDCALL);
    if (usage & USAGE_DEPTHSTENCIL) return fail(ERR_INVALIDCALL);
    const bool renderTarget = usage & USAGE_RENDERTARGET;
    if (renderTarget && pool != POOL_DEFAULT) return fail(ERR_INVALIDCALL);
    // The full chain runs from the largest edge down to 1: an edge of 256 or 300 gives 9 levels.
    const UINT fullChain = static_cast<UINT>(std::bit_width(std::max(width, height)));
    if (levels > fullChain) return fail(ERR_INVALIDCALL);
    const bool autoGen = usage & USAGE_AUTOGENMIPMAP;
    // With automatic mip-maps the caller may ask for 0 or 1 levels only.
    if (autoGen && levels > 1) return fail(ERR_INVALIDCALL);

    auto s = std::make_shared<TextureStorage>();
    s->context = std::move(context);
    s->format = format;
    s->info = info;
    s->width = width;
    s->height = height;
    s->faces = cube ? CubeFaceCount : 1;
    // A request for 0 levels means the full chain.
    s->levels = autoGen ? 1 : (levels == 0 ? fullChain : levels);
    s->glLevels = autoGen ? fullChain : s->levels;
    s->usage = usage;
    s->pool = pool;

    // Render targets and default-pool textures that are not dynamic get no CPU copy, so they
    // cannot be locked.
    const bool lockable = !renderTarget && (pool != POOL_DEFAULT || (usage & USAGE_DYNAMIC));
    try {
        s->level.resize(static_cast<size_t>(s->faces) * s->levels);
        if (lockable)
            for (UINT face = 0; face < s->faces; ++face)
                for (UINT l = 0; l < s->levels; ++l)
                    s->level[face * s->levels + l].cpu = CpuImage(s->LevelWidth(l), s->LevelHeight(l), info->bytesPerPixel);
    } catch (const std::bad_alloc&) {
        return fail(E_OUTOFMEMORY);
    }
    // The GL texture is made at once only where the context is current; elsewhere Gpu makes it on
    // first use.
    if (s->context->IsCurrent() && !s->MakeGpu()) return fail(ERR_OUTOFVIDEOMEMORY);
    *hr = S_OK;
    return s;
}

// The cast follows Type(), so the texture must belong to this backend.
const std::shared_ptr<TextureStorage>& StorageOf(BaseTexture* texture) {
    if (texture->Type() == ResourceType::CubeTexture) return static_cast<GlCubeTexture*>(texture)->Storage();
    return static_cast<GlTexture*>(texture)->Storage();
}

GlTexture::GlTexture(Device* device, std::shared_ptr<TextureStorage> storage)
    : Texture(device, storage->LevelDesc(0), storage->levels), storage_(std::move(storage)) {
    // The owner pointer lets the surfaces of its levels take a reference that keeps the texture
    // alive.
    storage_->owner = this;
}

GlTexture::~GlTexture() { storage_->owner = nullptr; }

GlSurface::GlSurface(Device* device, std::shared_ptr<TextureStorage> storage, UINT level)
    : Surface(device, storage->LevelDesc(level)),
      storage_(std::move(storage)),
      level_(level),
      texture_(Ref<Texture>::Share(storage_->owner)) {
    // Only face 0 is addressed, since level_ indexes the level vector directly.
    storage_->level[level_].surface = this;
}

GlSurface::GlSurface(Device* device, const SurfaceDesc& desc)
    : Surface(device, desc), plain_(desc.width, desc.height, BytesPerPixel(desc.format)) {}

GlSurface::~GlSurface() {
    // The recorded pointer is cleared only if it still names this surface.
    if (storage_ && storage_->level[level_].surface == this) storage_->level[level_].surface = nullptr;
}

Ref<Surface> SurfaceOfLevel(Device* device, const std::shared_ptr<TextureStorage>& storage, UINT level) {
    // A live surface is shared again, so each level has at most one surface object.
    if (Surface* live = storage->level[level].surface) return Ref<Surface>::Share(live);
    return Ref<Surface>::Adopt(new GlSurface(device, storage, level));
}

// A dirtyBegin of length with dirtyEnd 0 is the empty dirty range.
BufferStorage::BufferStorage(std::shared_ptr<Context> ctx, UINT length, DWORD usage)
    : context(std::move(ctx)),
      buffer(MakeBuffer()),
      bytes(length),
      // Rewritten for every frame and drawn a few times: the driver's streaming kind.
      usageHint((usage & USAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_DYNAMIC_DRAW),
      dirtyBegin(length) {
    glNamedBufferData(buffer.Get(), static_cast<GLsizeiptr>(length), bytes.data(), usageHint);
}

HRESULT BufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    const UINT length = static_cast<UINT>(bytes.size());
    if (!data || offset > length) return ERR_INVALIDCALL;
    // A size of 0 means up to the end: a length of 1000 with offset 200 gives 800.
    if (size == 0) size = length - offset;
    // Comparing against length - offset keeps offset + size from overflowing.
    if (size > length - offset) return ERR_INVALIDCALL;
    *data = bytes.data() + offset;
    ++locks;
    if (!(flags & LOCK_READONLY)) {
        // Dirty ranges join into one span: writes at [0,100) and [500,600) upload [0,600) as a
        // whole.
        dirtyBegin = std::min(dirtyBegin, offset);
        dirtyEnd = std::max(dirtyEnd, offset + size);
        discard = discard || (flags & LOCK_DISCARD);
        noOverwrite = noOverwrite && (flags & LOCK_NOOVERWRITE);
    }
    return S_OK;
}

HRESULT BufferStorage::Unlock() {
    if (locks == 0) return ERR_INVALIDCALL;
    // Only the last unlock of a nest uploads, and only when some lock wrote.
    if (--locks == 0 && dirtyEnd > dirtyBegin) Upload();
    return S_OK;
}

void BufferStorage::Upload() {
    const GLuint name = buffer.Get();
    const auto begin = static_cast<GLintptr>(dirtyBegin);
    const auto count = static_cast<GLsizeiptr>(dirtyEnd - dirtyBegin);
    if (discard) {
        // A discard sends the whole copy, not just the dirty range.
        glNamedBufferData(name, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), usageHint);
        ++stores;
    } else if (noOverwrite) {
        void* target = glMapNamedBufferRange(name, begin, count, GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        if (target) {
            std::memcpy(target, bytes.data() + dirtyBegin, static_cast<size_t>(count));
            glUnmapNamedBuffer(name);
        } else {
            // A failed mapping falls back to the ordinary sub-data upload.
            glNamedBufferSubData(name, begin, count, bytes.data() + dirtyBegin);
        }
    } else {
        glNamedBufferSubData(name, begin, count, bytes.data() + dirtyBegin);
    }
    // Resets the range to empty and the flags to their starting values for the next nest of locks.
    dirtyBegin = static_cast<UINT>(bytes.size());
    dirtyEnd = 0;
    discard = false;
    noOverwrite = true;
}

bool GlIndexBuffer::IndexRange(UINT first, UINT count, UINT* lowest, UINT* highest) const {
    // The 64-bit sum keeps first + count from wrapping around.
    if (count == 0 || std::uint64_t{first} + count > IndexCount()) return false;
    const std::uint8_t* bytes = storage_->bytes.data();
    // lo starts at the largest UINT, so any index lowers it.
    UINT lo = UINT(-1), hi = 0;
    for (UINT i = first; i < first + count; ++i) {
        UINT v = 0;
        if (IndexSize() == 4) {
            std::uint32_t wide = 0;
            // memcpy reads each index without requiring the bytes to be aligned.
            std::memcpy(&wide, bytes + std::size_t{i} * 4, 4);
            v = wide;
        } else {
            std::uint16_t narrow = 0;
            std::memcpy(&narrow, bytes + std::size_t{i} * 2, 2);
            v = narrow;
        }
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    *lowest = lo;
    *highest = hi;
    return true;
}

}  // namespace gfx::gl
