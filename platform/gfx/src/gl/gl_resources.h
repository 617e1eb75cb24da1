// The backend's textures, surfaces and buffers.
//
// The GPU side of each object lives in a shared "storage" that the device also holds while
// the object is bound (as texture, render target or stream). The reference count the caller
// sees therefore counts only the caller's references: after the back buffer is set back as
// the render target, releasing the caller's reference returns 0, as the callers check.
//
// Textures may be made, locked and released on another thread than the render thread
// (gfx/gl_device.h); their storage keeps GL out of those paths.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "gfx/device.h"
#include "gl_object.h"
#include "gl_translate.h"

namespace gfx::gl {

// Bytes per row handed out by a lock: the row rounded up, plus slack, so that a caller that
// ignores the pitch draws a visibly sheared picture instead of a correct one.
UINT PaddedPitch(UINT rowBytes);

// Pixels in CPU memory that can be locked.
struct CpuImage {
    CpuImage() = default;
    CpuImage(UINT w, UINT h, UINT bpp);

    UINT width = 0, height = 0, bytesPerPixel = 0, pitch = 0;
    std::vector<std::uint8_t> bytes;
    bool locked = false;
    bool readOnly = false;

    bool Valid() const { return !bytes.empty(); }
    HRESULT Lock(LockedRect* out, const Rect* rect, DWORD flags);
    // *written: the lock could have changed the pixels.
    HRESULT Unlock(bool* written);
};

class GlTexture;

// A 2D or cube texture's storage. The CPU side (descriptions, locks, written levels) may be
// used from any thread; the GL side only where the context is current (the render thread):
// the GL texture is made there, at creation or on first use, and levels written since are
// sent to GL when the texture is next used there.
class TextureStorage {
public:
    TextureStorage() = default;
    TextureStorage(const TextureStorage&) = delete;
    TextureStorage& operator=(const TextureStorage&) = delete;
    ~TextureStorage();

    std::shared_ptr<Context> context;
    Format format = FMT_UNKNOWN;
    const FormatInfo* info = nullptr;
    UINT width = 0, height = 0;
    UINT faces = 1;     // CubeFaceCount for a cube texture
    UINT levels = 0;    // levels the caller sees
    UINT glLevels = 0;  // levels GL keeps (a full chain for automatic mip-maps)
    DWORD usage = 0;
    Pool pool = POOL_DEFAULT;

    struct Level {
        CpuImage cpu;  // empty unless the texture is lockable
        bool written = false;  // unlocked for writing since it was last sent to GL
        FramebufferObject framebuffer;  // made when the level first becomes a render target
        Surface* surface = nullptr;  // the live surface object of this level, not owned
    };
    // Face by face: level l of face f is level[f * levels + l] (a 2D texture has face 0).
    std::vector<Level> level;
    GlTexture* owner = nullptr;  // the live 2D texture object, not owned (none for the back buffer)

    bool IsCube() const { return faces == CubeFaceCount; }
    bool IsRenderTarget() const { return usage & USAGE_RENDERTARGET; }
    bool AutoGenMips() const { return usage & USAGE_AUTOGENMIPMAP; }
    bool Lockable() const { return !level.empty() && level[0].cpu.Valid(); }
    UINT LevelWidth(UINT l) const { return width >> l ? width >> l : 1; }
    UINT LevelHeight(UINT l) const { return height >> l ? height >> l : 1; }
    SurfaceDesc LevelDesc(UINT l) const { return {format, usage, pool, LevelWidth(l), LevelHeight(l)}; }

    // Any thread. A level unlocked after a lock that could write waits to be sent to GL.
    HRESULT Lock(UINT face, UINT l, LockedRect* locked, const Rect* rect, DWORD flags);
    HRESULT Unlock(UINT face, UINT l);

    // Render thread only. Makes the GL texture (cleared); false when GL is out of memory.
    bool MakeGpu();
    // The GL texture, made if need be, with every level written since the last call sent
    // (a level still locked waits for the next call).
    GLuint Gpu();
    // The framebuffer with this level as colour attachment 0.
    GLuint Framebuffer(UINT l);

private:
    void Upload(UINT face, UINT l);

    TextureObject texture_;
    std::mutex mutex_;  // the CPU levels' lock state, bytes while sent, and `written`
    std::atomic<bool> pending_{false};  // some level is written and not yet sent
};

// Checks the arguments and makes the storage (a cube when `cube`); *hr says why when it
// returns null. `maxSize` is the largest edge GL takes. Where the context is current the GL
// texture is made at once, elsewhere on first use.
std::shared_ptr<TextureStorage> MakeTextureStorage(std::shared_ptr<Context> context, UINT maxSize, UINT width, UINT height,
                                                   UINT levels, DWORD usage, Format format, Pool pool, bool cube, HRESULT* hr);

class GlTexture final : public Texture {
public:
    GlTexture(Device* device, std::shared_ptr<TextureStorage> storage);
    ~GlTexture() override;
    const std::shared_ptr<TextureStorage>& Storage() const { return storage_; }

private:
    std::shared_ptr<TextureStorage> storage_;
};

class GlCubeTexture final : public CubeTexture {
public:
    GlCubeTexture(Device* device, std::shared_ptr<TextureStorage> storage)
        : CubeTexture(device, storage->LevelDesc(0), storage->levels), storage_(std::move(storage)) {}
    const std::shared_ptr<TextureStorage>& Storage() const { return storage_; }

private:
    std::shared_ptr<TextureStorage> storage_;
};

// The storage of a 2D or cube texture of this backend.
const std::shared_ptr<TextureStorage>& StorageOf(BaseTexture* texture);

class GlSurface final : public Surface {
public:
    // A level of a texture, or the back buffer (no texture object).
    GlSurface(Device* device, std::shared_ptr<TextureStorage> storage, UINT level);
    // A plain surface in CPU memory.
    GlSurface(Device* device, const SurfaceDesc& desc);
    ~GlSurface() override;

    const std::shared_ptr<TextureStorage>& Storage() const { return storage_; }
    UINT Level() const { return level_; }
    CpuImage* Plain() { return storage_ ? nullptr : &plain_; }

private:
    std::shared_ptr<TextureStorage> storage_;
    UINT level_ = 0;
    Ref<Texture> texture_;  // a level keeps its texture alive
    CpuImage plain_;
};

// The surface of a texture level: the live object with a new reference, or a new object.
Ref<Surface> SurfaceOfLevel(Device* device, const std::shared_ptr<TextureStorage>& storage, UINT level);

// A vertex or index buffer: a CPU copy that locks hand out (draw checks read indices from
// it) and the GL buffer the last unlock of a nest uploads the written range into. How it
// uploads follows the lock flags, so a dynamic buffer rewritten every frame never waits
// for draws still reading the previous contents:
// - LOCK_DISCARD (dynamic buffers): the whole copy goes into a new store of the same name
//   (glNamedBufferData orphans the old one, which the driver frees once drawn from);
// - LOCK_NOOVERWRITE: the range is written through an unsynchronised mapping, as the caller
//   promised not to touch what pending draws read;
// - otherwise glNamedBufferSubData, which waits if it must.
struct BufferStorage {
    BufferStorage(std::shared_ptr<Context> context, UINT length, DWORD usage);

    std::shared_ptr<Context> context;
    BufferObject buffer;
    std::vector<std::uint8_t> bytes;  // CPU copy handed out by Lock
    GLenum usageHint = GL_DYNAMIC_DRAW;
    int locks = 0;
    UINT dirtyBegin = 0, dirtyEnd = 0;
    // Of the locks since the last upload: one discarded; every writing one was no-overwrite.
    bool discard = false;
    bool noOverwrite = true;
    UINT stores = 1;  // GL stores this buffer has had: 1 + uploads after a discard

    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

private:
    void Upload();
};

class GlVertexBuffer final : public VertexBuffer {
public:
    GlVertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, Pool pool, std::shared_ptr<BufferStorage> storage)
        : VertexBuffer(device, length, usage, fvf, pool), storage_(std::move(storage)) {}
    const std::shared_ptr<BufferStorage>& Storage() const { return storage_; }

private:
    std::shared_ptr<BufferStorage> storage_;
};

class GlIndexBuffer final : public IndexBuffer {
public:
    GlIndexBuffer(Device* device, UINT length, DWORD usage, Format format, Pool pool, std::shared_ptr<BufferStorage> storage)
        : IndexBuffer(device, length, usage, format, pool), storage_(std::move(storage)) {}
    const std::shared_ptr<BufferStorage>& Storage() const { return storage_; }
    bool IndexRange(UINT first, UINT count, UINT* lowest, UINT* highest) const override;

private:
    std::shared_ptr<BufferStorage> storage_;
};

}  // namespace gfx::gl
