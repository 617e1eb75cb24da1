// The checks in front of every backend, and the state the front keeps.
//
// Every operation of the backend list runs as: Check (refuse, or let through, or accept
// with nothing for the backend to do), the backend's Do hook, then After (remember what
// succeeded). The dispatch is generated from device_ops.h at the end of this file; the
// Check and After of each operation are written out below, grouped as the list is.
#include "gfx/checked_device.h"

#include "gfx/program_error.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "files/read_file.h"

namespace gfx {

namespace {

// Accepted, and there is nothing for the backend to do: the caller gets S_OK.
constexpr HRESULT kNothingToDo = 2;

// Texture width and height are each refused above this many texels, in CheckTextureShape and in
// offscreen surfaces through ValidSize.
constexpr UINT kMaxTextureSize = 8192;
// CreateVertexDeclaration reads at most this many elements, end marker included; a list that
// reaches it without an end marker is refused.
constexpr UINT kMaxDeclarationElements = 64;
// Any texture usage bit outside this set makes CheckTextureShape refuse the call.
constexpr DWORD kKnownUsage = USAGE_RENDERTARGET | USAGE_WRITEONLY | USAGE_DYNAMIC | USAGE_AUTOGENMIPMAP;
constexpr DWORD kBufferUsage = USAGE_WRITEONLY | USAGE_DYNAMIC;
// FVF bits outside this mask are refused by both CreateVertexBuffer and SetFVF.
constexpr DWORD kKnownFvf = FVF_POSITION_MASK | FVF_NORMAL | FVF_PSIZE | FVF_DIFFUSE | FVF_SPECULAR | FVF_TEXCOUNT_MASK;

// Any pool value above POOL_SCRATCH is refused, so every pool the checks accept sorts at or below
// it.
bool ValidPool(Pool pool) { return pool <= POOL_SCRATCH; }
// Only values from PT_POINTLIST through PT_TRIANGLEFAN, both ends included, are drawable;
// CheckDraw refuses the rest before any other draw check runs.
bool ValidPrimitive(PrimitiveType type) { return type >= PT_POINTLIST && type <= PT_TRIANGLEFAN; }
// Accepts exactly the types TransformSlot has a slot for. AfterSetTransform writes through that
// slot without a null test, so the two must keep the same set.
bool KnownTransform(TransformType type) {
    return type == TS_WORLD || type == TS_VIEW || type == TS_PROJECTION ||
           (type >= TS_TEXTURE0 && type < TS_TEXTURE0 + MaxTextureStages);
}
// A zero side is refused, as is any side above kMaxTextureSize; 8192 x 1 passes and 8193 x 1 does
// not.
bool ValidSize(UINT width, UINT height) { return width > 0 && height > 0 && width <= kMaxTextureSize && height <= kMaxTextureSize; }

// Counts levels by halving the longer side down to 1. For 256 x 64 the size goes 256, 128, 64, 32,
// 16, 8, 4, 2, which is 8 halvings plus the top level, so 9.
UINT FullChainLevels(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT size = width > height ? width : height; size > 1; size >>= 1) ++levels;
    return levels;
}

// The colour formats but the 24-bit one, which Direct3D 9 devices did not offer for
// textures (a surface in memory may still have it).
bool TextureFormat(Format format) { return BytesPerPixel(format) != 0 && format != FMT_R8G8B8; }

// Shared by 2D and cube creation; the cube form passes its edge as both width and height.
HRESULT CheckTextureShape(UINT width, UINT height, UINT levels, DWORD usage, Format format, Pool pool) {
    // Size, format, pool and unknown usage bits come first, before the pairwise rules below.
    if (!ValidSize(width, height) || !TextureFormat(format) || !ValidPool(pool) || (usage & ~kKnownUsage))
        return ERR_INVALIDCALL;
    // A render target must live in the default pool.
    if ((usage & USAGE_RENDERTARGET) && pool != POOL_DEFAULT) return ERR_INVALIDCALL;
    // Dynamic usage and the managed pool never go together, the same rule CheckBufferShape keeps
    // for buffers.
    if ((usage & USAGE_DYNAMIC) && pool == POOL_MANAGED) return ERR_INVALIDCALL;
    // A count of 0 passes this test. For 256 x 64 any count above 9 is refused.
    if (levels > FullChainLevels(width, height)) return ERR_INVALIDCALL;
    // The lower levels of an automatic chain are the device's, never the caller's.
    if ((usage & USAGE_AUTOGENMIPMAP) && levels > 1) return ERR_INVALIDCALL;
    // Only the shape is checked here; CreateTexture and CreateCubeTexture add the null test on the
    // output pointer.
    return S_OK;
}

// A texture level the caller may lock: not a render target, and in memory the caller can
// reach (any pool but the default one, unless the texture is dynamic).
bool Lockable(const SurfaceDesc& d) { return !(d.usage & USAGE_RENDERTARGET) && (d.pool != POOL_DEFAULT || (d.usage & USAGE_DYNAMIC)); }

// A rectangle inside a width x height image, or none (the whole image).
bool RectInside(const Rect* r, UINT width, UINT height) {
    // A null rectangle is taken to mean the whole level and always passes.
    if (!r) return true;
    // Edges are half-open: right and bottom may equal the size, left and top must be below them,
    // and an empty or inverted rectangle is refused. In a 64 x 64 level, {0,0,64,64} passes and
    // {10,0,10,5} does not.
    return r->left >= 0 && r->top >= 0 && r->left < r->right && r->top < r->bottom && r->right <= static_cast<long>(width) &&
           r->bottom <= static_cast<long>(height);
}

// Buffers: usage bits a buffer can have, and memory the caller cannot reach (a dynamic
// buffer's contents are rewritten through locks; the managed pool keeps a copy to restore,
// which a buffer rewritten every frame must not have).
HRESULT CheckBufferShape(DWORD usage, Pool pool) {
    // Only the write-only and dynamic bits may appear on a buffer; render-target or mipmap bits
    // are refused here.
    if (!ValidPool(pool) || (usage & ~kBufferUsage)) return ERR_INVALIDCALL;
    return (usage & USAGE_DYNAMIC) && pool == POOL_MANAGED ? ERR_INVALIDCALL : S_OK;
}

// Lock flags of a buffer. A discard asks for a new store (the old one may still be drawn
// from), which only a dynamic buffer has; a no-overwrite lock promises not to touch what
// earlier draws read, which holds for any buffer. The two contradict each other, and
// neither goes with a read. A discard inside another lock would strand that lock's pointer
// on the old store.
HRESULT CheckBufferLockFlags(DWORD usage, DWORD flags, bool locked) {
    // Any flag outside these three refuses the lock.
    constexpr DWORD known = LOCK_READONLY | LOCK_NOOVERWRITE | LOCK_DISCARD;
    if (flags & ~known) return ERR_INVALIDCALL;
    // Locked() is true while the buffer holds at least one unmatched lock, because the After hooks
    // count locks up and unlocks down.
    if ((flags & LOCK_DISCARD) && (!(usage & USAGE_DYNAMIC) || locked)) return ERR_INVALIDCALL;
    // With both flags, the lock is refused whatever the buffer's usage.
    if ((flags & LOCK_DISCARD) && (flags & LOCK_NOOVERWRITE)) return ERR_INVALIDCALL;
    if ((flags & LOCK_READONLY) && (flags & (LOCK_DISCARD | LOCK_NOOVERWRITE))) return ERR_INVALIDCALL;
    return S_OK;
}

// Size 0 passes if the offset is inside the buffer. The sum is taken in 64 bits so that offset 16
// with size 0xFFFFFFF8 cannot wrap below a 64-byte length; offset 32 with size 32 in 64 bytes
// passes, 33 with 32 does not.
bool RangeInside(UINT offset, UINT size, UINT length) {
    return offset < length && std::uint64_t{offset} + size <= length;
}

// Accepts a C identifier in ASCII: a non-empty run of letters, digits and underscores that does
// not start with a digit. Null is refused.
bool ValidIdentifier(const char* s) {
    // Casting to unsigned char keeps bytes above 127 from reaching the cctype functions as
    // negative values.
    if (!s || !*s || std::isdigit(static_cast<unsigned char>(*s))) return false;
    for (; *s; ++s)
        if (!std::isalnum(static_cast<unsigned char>(*s)) && *s != '_') return false;
    return true;
}

// The usages a declaration may name; anything else, including a usage a backend might know, makes
// CreateVertexDeclaration refuse the whole list.
bool KnownUsage(std::uint8_t usage) {
    switch (usage) {
    case DECLUSAGE_POSITION:
    case DECLUSAGE_BLENDWEIGHT:
    case DECLUSAGE_BLENDINDICES:
    case DECLUSAGE_NORMAL:
    case DECLUSAGE_PSIZE:
    case DECLUSAGE_TEXCOORD:
    case DECLUSAGE_TANGENT:
    case DECLUSAGE_BINORMAL:
    case DECLUSAGE_COLOR: return true;
    default: return false;
    }
}

// Usage indices a declaration may give each usage: the ones the backends have inputs for.
std::uint8_t UsageIndexLimit(std::uint8_t usage) {
    // The result is an exclusive limit. A colour may have index 0 or 1, a position or normal 0 to
    // 3, a texture coordinate any index below MaxTextureSets, and every other usage only 0.
    switch (usage) {
    case DECLUSAGE_TEXCOORD: return MaxTextureSets;
    case DECLUSAGE_POSITION:
    case DECLUSAGE_NORMAL: return 4;
    case DECLUSAGE_COLOR: return 2;
    default: return 1;
    }
}

}  // namespace

// Check and After of every backend operation. `d` is the device in front of the backend.
struct CheckedDevice::Checks {
    // Must stay declared before s, whose initializer reads d; members are set up in declaration
    // order.
    CheckedDevice& d;
    // The front's record of device state. The After hooks write it only once the backend has
    // succeeded, so it tracks what the backend actually holds.
    DeviceState& s = d.state_;

    // --- capabilities and frame ---

    HRESULT GetDeviceCaps(Caps* caps) const { return caps ? S_OK : ERR_INVALIDCALL; }
    void AfterGetDeviceCaps(Caps*) const {}

    // Scenes do not nest. BeginScene inside a scene, EndScene outside one and Present inside one
    // are all refused, and the scene flag changes only after a backend success.
    HRESULT BeginScene() const { return d.inScene_ ? ERR_INVALIDCALL : S_OK; }
    void AfterBeginScene() const { d.inScene_ = true; }
    HRESULT EndScene() const { return d.inScene_ ? S_OK : ERR_INVALIDCALL; }
    void AfterEndScene() const { d.inScene_ = false; }
    HRESULT Present() const { return d.inScene_ ? ERR_INVALIDCALL : S_OK; }
    void AfterPresent() const {}

    // The colour and stencil value are not checked.
    HRESULT Clear(DWORD flags, Color, float z, DWORD) const {
        constexpr DWORD known = CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL;
        // At least one known clear flag is needed. The depth test is written negated so that a NaN
        // depth, which fails every comparison, is refused as well.
        if (flags == 0 || (flags & ~known) || !(z >= 0.0f && z <= 1.0f)) return ERR_INVALIDCALL;
        return S_OK;
    }
    void AfterClear(DWORD, Color, float, DWORD) const {}

    // Zero-sized viewports are refused.
    HRESULT SetViewport(const Viewport* v) const {
        if (!v || v->Width == 0 || v->Height == 0) return ERR_INVALIDCALL;
        // The viewport must fit the current target, whose size TargetChanged records. For an
        // 800-wide target, X 700 with width 100 passes and width 101 does not; 64-bit sums keep a
        // huge X from wrapping into range.
        if (std::uint64_t{v->X} + v->Width > d.targetWidth_ || std::uint64_t{v->Y} + v->Height > d.targetHeight_) return ERR_INVALIDCALL;
        // Like the clear depth, the negated form refuses a NaN bound.
        if (!(v->MinZ >= 0.0f && v->MinZ <= v->MaxZ && v->MaxZ <= 1.0f)) return ERR_INVALIDCALL;
        return S_OK;
    }
    // Stored only after the backend accepted it, so GetViewport answers with the last viewport the
    // backend actually took.
    void AfterSetViewport(const Viewport* v) const { s.viewport = *v; }

    // --- resources ---

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, Format format, Pool pool, Ref<Texture>* out) const {
        return out ? CheckTextureShape(width, height, levels, usage, format, pool) : ERR_INVALIDCALL;
    }
    void AfterCreateTexture(UINT, UINT, UINT, DWORD, Format, Pool, Ref<Texture>*) const {}

    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, Format format, Pool pool, Ref<CubeTexture>* out) const {
        return out ? CheckTextureShape(edge, edge, levels, usage, format, pool) : ERR_INVALIDCALL;
    }
    void AfterCreateCubeTexture(UINT, UINT, DWORD, Format, Pool, Ref<CubeTexture>*) const {}

    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, Pool pool, Ref<VertexBuffer>* out) const {
        // A zero length is refused. With a non-zero FVF the buffer must hold at least one whole
        // vertex of that format; with FVF 0 any non-zero length passes.
        if (!out || length == 0 || (fvf & ~kKnownFvf) || (fvf && length < FvfStride(fvf))) return ERR_INVALIDCALL;
        return CheckBufferShape(usage, pool);
    }
    void AfterCreateVertexBuffer(UINT, DWORD, DWORD, Pool, Ref<VertexBuffer>*) const {}

    HRESULT CreateIndexBuffer(UINT length, DWORD usage, Format format, Pool pool, Ref<IndexBuffer>* out) const {
        // Only 16-bit and 32-bit index formats make an index buffer.
        if (!out || length == 0 || (format != FMT_INDEX16 && format != FMT_INDEX32)) return ERR_INVALIDCALL;
        return CheckBufferShape(usage, pool);
    }
    void AfterCreateIndexBuffer(UINT, DWORD, Format, Pool, Ref<IndexBuffer>*) const {}

    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, Format format, Pool pool, Ref<Surface>* out) const {
        // Unlike a texture, a plain surface may take any format with a known pixel size, the
        // 24-bit one included, but not the managed pool.
        if (!out || !ValidSize(width, height) || BytesPerPixel(format) == 0 || !ValidPool(pool) || pool == POOL_MANAGED)
            return ERR_INVALIDCALL;
        return S_OK;
    }
    void AfterCreateOffscreenPlainSurface(UINT, UINT, Format, Pool, Ref<Surface>*) const {}

    HRESULT CreateVertexDeclaration(const VertexElement* elements, Ref<VertexDeclaration>* out) const {
        if (!elements || !out) return ERR_INVALIDCALL;
        std::set<std::pair<int, int>> meanings;
        UINT n = 0;
        // Stops at the end marker or at the element limit, whichever comes first; n then counts
        // the elements before the marker.
        for (; n < kMaxDeclarationElements && !IsDeclEnd(elements[n]); ++n) {
            const VertexElement& e = elements[n];
            // Each element needs a stream in range, a type of known size, the default method, a
            // known usage and a usage index below that usage's limit.
            if (e.Stream >= MaxStreams || DeclTypeSize(e.Type) == 0 || e.Method != DECLMETHOD_DEFAULT || !KnownUsage(e.Usage) ||
                e.UsageIndex >= UsageIndexLimit(e.Usage))
                return ERR_INVALIDCALL;
            // Two fields that mean the same to a program would leave it one of them.
            if (!meanings.emplace(e.Usage, e.UsageIndex).second) return ERR_INVALIDCALL;
        }
        // No end marker within reach, or nothing before it.
        if (n == 0 || n == kMaxDeclarationElements) return ERR_INVALIDCALL;
        return S_OK;
    }
    void AfterCreateVertexDeclaration(const VertexElement*, Ref<VertexDeclaration>*) const {}

    // A null entry point is allowed; a given one must be a plain identifier.
    HRESULT CreateProgramFromFile(const char* path, const char* entry, ProgramKind kind, Ref<Program>* out) const {
        if (!path || !out || (kind != ProgramKind::Vertex && kind != ProgramKind::Fragment)) return ERR_INVALIDCALL;
        if (entry && !ValidIdentifier(entry)) return ERR_INVALIDCALL;
        // Cleared before the file check so that a message left by an earlier call cannot be read
        // as the reason for this one.
        detail::ClearProgramError();
        // Looked at without opening it (a FIFO would wait for a writer); the reason said as it is.
        const std::string why = files::why_not_a_data_file(path, kMaxProgramFileBytes, "program file");
        if (!why.empty()) {
            detail::ReportProgramError(std::string("cannot open program file \"") + path + "\": " + why);
            // The reason is kept through ReportProgramError and the call fails with
            // E_FILE_NOT_FOUND instead of ERR_INVALIDCALL.
            return E_FILE_NOT_FOUND;
        }
        return S_OK;
    }
    void AfterCreateProgramFromFile(const char*, const char*, ProgramKind, Ref<Program>*) const {}

    // --- operations of device objects ---

    HRESULT TextureGetLevelDesc(Texture* t, UINT level, SurfaceDesc* desc) const {
        // d.Mine is tested before the texture is used, so the level count is read only from a
        // texture of this device.
        return d.Mine(t) && desc && level < t->LevelCount() ? S_OK : ERR_INVALIDCALL;
    }
    void AfterTextureGetLevelDesc(Texture*, UINT, SurfaceDesc*) const {}

    HRESULT TextureGetSurfaceLevel(Texture* t, UINT level, Ref<Surface>* out) const {
        return d.Mine(t) && out && level < t->LevelCount() ? S_OK : ERR_INVALIDCALL;
    }
    void AfterTextureGetSurfaceLevel(Texture*, UINT, Ref<Surface>*) const {}

    HRESULT TextureLockRect(Texture* t, UINT level, LockedRect* locked, const Rect* rect, DWORD) const {
        // Lockability is judged from the texture's own description, while the rectangle is judged
        // against the size of the chosen level below.
        if (!d.Mine(t) || !locked || level >= t->LevelCount() || !Lockable(t->Desc())) return ERR_INVALIDCALL;
        const SurfaceDesc l = t->LevelDescOf(level);
        // For a 256 x 256 texture, level 2 is 64 x 64, so a rectangle with right edge 100 is
        // refused there even though it fits level 0.
        return RectInside(rect, l.width, l.height) ? S_OK : ERR_INVALIDCALL;
    }
    void AfterTextureLockRect(Texture*, UINT, LockedRect*, const Rect*, DWORD) const {}

    HRESULT TextureUnlockRect(Texture* t, UINT level) const {
        // Needs the same texture and level tests as the lock; the front keeps no lock count for
        // textures.
        return d.Mine(t) && level < t->LevelCount() && Lockable(t->Desc()) ? S_OK : ERR_INVALIDCALL;
    }
    void AfterTextureUnlockRect(Texture*, UINT) const {}

    HRESULT CubeTextureLockRect(CubeTexture* t, CubeFace face, UINT level, LockedRect* locked, const Rect* rect, DWORD) const {
        // Faces are numbered from 0, so any face value at or above CubeFaceCount is refused.
        if (!d.Mine(t) || !locked || face >= CubeFaceCount || level >= t->LevelCount() || !Lockable(t->Desc())) return ERR_INVALIDCALL;
        const SurfaceDesc l = t->LevelDescOf(level);
        return RectInside(rect, l.width, l.height) ? S_OK : ERR_INVALIDCALL;
    }
    void AfterCubeTextureLockRect(CubeTexture*, CubeFace, UINT, LockedRect*, const Rect*, DWORD) const {}

    HRESULT CubeTextureUnlockRect(CubeTexture* t, CubeFace face, UINT level) const {
        return d.Mine(t) && face < CubeFaceCount && level < t->LevelCount() && Lockable(t->Desc()) ? S_OK : ERR_INVALIDCALL;
    }
    void AfterCubeTextureUnlockRect(CubeTexture*, CubeFace, UINT) const {}

    // Whether a surface can be locked depends on what it is part of, which its backend knows.
    HRESULT SurfaceLockRect(Surface* surface, LockedRect* locked, const Rect* rect, DWORD) const {
        // Only ownership and the rectangle are tested here; Lockable is not applied to surfaces.
        if (!d.Mine(surface) || !locked) return ERR_INVALIDCALL;
        return RectInside(rect, surface->Desc().width, surface->Desc().height) ? S_OK : ERR_INVALIDCALL;
    }
    void AfterSurfaceLockRect(Surface*, LockedRect*, const Rect*, DWORD) const {}
    HRESULT SurfaceUnlockRect(Surface* surface) const { return d.Mine(surface) ? S_OK : ERR_INVALIDCALL; }
    void AfterSurfaceUnlockRect(Surface*) const {}

    // Buffer locks nest; each needs its unlock.
    HRESULT VertexBufferLock(VertexBuffer* b, UINT offset, UINT size, void** data, DWORD flags) const {
        // The range must lie inside the buffer's length before the lock flags are looked at.
        if (!d.Mine(b) || !data || !RangeInside(offset, size, b->Length())) return ERR_INVALIDCALL;
        return CheckBufferLockFlags(b->Usage(), flags, b->Locked());
    }
    // Counted only after the backend's lock succeeded, so a refused or failed lock leaves the
    // count alone.
    void AfterVertexBufferLock(VertexBuffer* b, UINT, UINT, void**, DWORD) const { ++b->locks_; }
    // Refused when the count is already zero, so every unlock matches an earlier lock and the
    // counter never goes below zero.
    HRESULT VertexBufferUnlock(VertexBuffer* b) const { return d.Mine(b) && b->Locked() ? S_OK : ERR_INVALIDCALL; }
    void AfterVertexBufferUnlock(VertexBuffer* b) const { --b->locks_; }

    HRESULT IndexBufferLock(IndexBuffer* b, UINT offset, UINT size, void** data, DWORD flags) const {
        if (!d.Mine(b) || !data || !RangeInside(offset, size, b->Length())) return ERR_INVALIDCALL;
        return CheckBufferLockFlags(b->Usage(), flags, b->Locked());
    }
    void AfterIndexBufferLock(IndexBuffer* b, UINT, UINT, void**, DWORD) const { ++b->locks_; }
    HRESULT IndexBufferUnlock(IndexBuffer* b) const { return d.Mine(b) && b->Locked() ? S_OK : ERR_INVALIDCALL; }
    void AfterIndexBufferUnlock(IndexBuffer* b) const { --b->locks_; }

    // --- render targets ---

    HRESULT GetBackBuffer(Ref<Surface>* out) const { return out ? S_OK : ERR_INVALIDCALL; }
    void AfterGetBackBuffer(Ref<Surface>*) const {}
    // Only index 0 exists; any other index or a null output is refused.
    HRESULT GetRenderTarget(DWORD index, Ref<Surface>* out) const { return index == 0 && out ? S_OK : ERR_INVALIDCALL; }
    void AfterGetRenderTarget(DWORD, Ref<Surface>*) const {}

    // One target; taking the others away is fine and changes nothing.
    HRESULT SetRenderTarget(DWORD index, Surface* surface) const {
        // A non-zero index with a null surface returns the nothing-to-do value, so neither the
        // backend nor AfterSetRenderTarget runs; any surface given for such an index is refused.
        if (index != 0) return surface ? ERR_INVALIDCALL : kNothingToDo;
        // Only a surface created with render-target usage can be bound.
        return d.Mine(surface) && (surface->Desc().usage & USAGE_RENDERTARGET) ? S_OK : ERR_INVALIDCALL;
    }
    // Runs only after a backend success for index 0, and resets the viewport to cover the new
    // target.
    void AfterSetRenderTarget(DWORD, Surface* surface) const { d.TargetChanged(surface->Desc().width, surface->Desc().height); }

    HRESULT GetRenderTargetData(Surface* target, Surface* destination) const {
        if (!d.Mine(target) || !d.Mine(destination)) return ERR_INVALIDCALL;
        const SurfaceDesc &from = target->Desc(), &to = destination->Desc();
        // Two different formats are still accepted when both have 4 bytes per pixel.
        const bool fourByteRgb = BytesPerPixel(from.format) == 4 && BytesPerPixel(to.format) == 4;
        // The source must be a render target and the destination a system-memory surface of the
        // same width and height.
        if (!(from.usage & USAGE_RENDERTARGET) || to.pool != POOL_SYSTEMMEM || from.width != to.width || from.height != to.height ||
            !(from.format == to.format || fourByteRgb))
            return ERR_INVALIDCALL;
        return S_OK;
    }
    void AfterGetRenderTargetData(Surface*, Surface*) const {}

    // --- fixed-function state ---

    HRESULT SetRenderState(RenderState state, DWORD) const { return state < RenderStateCount ? S_OK : ERR_INVALIDCALL; }
    // Indexing by state is in range because the check refused any value at or above
    // RenderStateCount.
    void AfterSetRenderState(RenderState state, DWORD value) const { s.states.render[state] = value; }

    HRESULT SetTextureStageState(DWORD stage, TextureStageState type, DWORD) const {
        return stage < MaxTextureStages && type < TextureStageStateCount ? S_OK : ERR_INVALIDCALL;
    }
    // Both indices were bounded by the check, the stage by MaxTextureStages and the type by
    // TextureStageStateCount.
    void AfterSetTextureStageState(DWORD stage, TextureStageState type, DWORD value) const { s.states.stage[stage][type] = value; }

    HRESULT SetSamplerState(DWORD sampler, SamplerState type, DWORD) const {
        return sampler < MaxTextureStages && type < SamplerStateCount ? S_OK : ERR_INVALIDCALL;
    }
    // Sampler state is kept per stage, so samplers share the MaxTextureStages limit.
    void AfterSetSamplerState(DWORD sampler, SamplerState type, DWORD value) const { s.states.sampler[sampler][type] = value; }

    HRESULT SetTexture(DWORD stage, BaseTexture* texture) const {
        // A null texture is allowed and unbinds the stage.
        return stage < MaxTextureStages && (!texture || d.Mine(texture)) ? S_OK : ERR_INVALIDCALL;
    }
    void AfterSetTexture(DWORD stage, BaseTexture* texture) const { s.textures[stage] = Ref<BaseTexture>::Share(texture); }

    HRESULT SetTransform(TransformType type, const Matrix* m) const { return m && KnownTransform(type) ? S_OK : ERR_INVALIDCALL; }
    // TransformSlot cannot return null here, since SetTransform admitted only types that have a
    // slot.
    void AfterSetTransform(TransformType type, const Matrix* m) const { *d.TransformSlot(type) = *m; }

    HRESULT SetLight(DWORD index, const Light* light) const {
        // Light types from LIGHT_POINT through LIGHT_DIRECTIONAL are accepted; other fields of the
        // light are not checked.
        if (index >= MaxLights || !light || light->Type < LIGHT_POINT || light->Type > LIGHT_DIRECTIONAL) return ERR_INVALIDCALL;
        return S_OK;
    }
    void AfterSetLight(DWORD index, const Light* light) const { s.lights[index] = *light; }

    HRESULT LightEnable(DWORD index, BOOL) const { return index < MaxLights ? S_OK : ERR_INVALIDCALL; }
    // Any non-zero BOOL is stored as enabled.
    void AfterLightEnable(DWORD index, BOOL enable) const { s.lightEnabled[index] = enable != 0; }

    HRESULT SetMaterial(const Material* m) const { return m ? S_OK : ERR_INVALIDCALL; }
    void AfterSetMaterial(const Material* m) const { s.material = *m; }

    // --- geometry ---

    HRESULT SetFVF(DWORD fvf) const {
        // Of the position kinds only none, XYZ and XYZRHW are accepted.
        const DWORD position = fvf & FVF_POSITION_MASK;
        // The texture-coordinate count is shifted down out of its field, so an FVF naming more
        // coordinate sets than MaxTextureSets is refused.
        if ((fvf & ~kKnownFvf) || (position != 0 && position != FVF_XYZ && position != FVF_XYZRHW) ||
            ((fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT) > MaxTextureSets)
            return ERR_INVALIDCALL;
        return S_OK;
    }
    void AfterSetFVF(DWORD fvf) const {
        // Setting an FVF drops the declaration. VertexSize and CheckDraw read the FVF only while
        // no declaration is bound.
        s.fvf = fvf;
        s.declaration = nullptr;
    }

    HRESULT SetVertexDeclaration(VertexDeclaration* declaration) const {
        return !declaration || d.Mine(declaration) ? S_OK : ERR_INVALIDCALL;
    }
    void AfterSetVertexDeclaration(VertexDeclaration* declaration) const {
        s.declaration = Ref<VertexDeclaration>::Share(declaration);
        // A null declaration keeps the FVF already stored; a non-null one zeroes it, so a later
        // FVF compare in ApplyState sees what is really in use.
        if (declaration) s.fvf = 0;
    }

    HRESULT SetStreamSource(UINT stream, VertexBuffer* buffer, UINT offset, UINT) const {
        if (stream >= MaxStreams) return ERR_INVALIDCALL;
        // The offset must fall inside the buffer. The stride is not checked here; CheckVertices
        // compares it with the vertex size at draw time.
        if (buffer && (!d.Mine(buffer) || offset >= buffer->Length())) return ERR_INVALIDCALL;
        return S_OK;
    }
    void AfterSetStreamSource(UINT stream, VertexBuffer* buffer, UINT offset, UINT stride) const {
        // An unbound stream is always stored with zero offset and stride, so two unbound streams
        // compare equal in ApplyState whatever values the caller passed.
        s.streams[stream] = {Ref<VertexBuffer>::Share(buffer), buffer ? offset : 0, buffer ? stride : 0};
    }

    HRESULT SetIndices(IndexBuffer* buffer) const { return !buffer || d.Mine(buffer) ? S_OK : ERR_INVALIDCALL; }
    void AfterSetIndices(IndexBuffer* buffer) const { s.indices = Ref<IndexBuffer>::Share(buffer); }

    // Drawing no primitives is accepted and draws nothing.
    HRESULT DrawPrimitive(PrimitiveType type, UINT startVertex, UINT count) const {
        if (HRESULT hr = d.CheckDraw(type); Failed(hr)) return hr;
        // A zero count returns only after CheckDraw, so drawing nothing outside a scene is still
        // refused.
        if (count == 0) return kNothingToDo;
        // The vertex count comes from the primitive type and count, and all of those vertices must
        // fit in every stream the layout uses.
        return d.CheckVertices(startVertex, VertexCount(type, count));
    }
    void AfterDrawPrimitive(PrimitiveType, UINT, UINT) const {}

    // The indices must lie in minIndex .. minIndex + numVertices - 1, and those vertices
    // (after baseVertex) in the bound streams.
    HRESULT DrawIndexedPrimitive(PrimitiveType type, int baseVertex, UINT minIndex, UINT numVertices, UINT startIndex, UINT count) const {
        if (HRESULT hr = d.CheckDraw(type); Failed(hr)) return hr;
        if (count == 0) return kNothingToDo;
        const IndexBuffer* ib = s.indices.Get();
        // A bound, unlocked index buffer is needed, and numVertices must be at least 1.
        if (!ib || ib->Locked() || numVertices == 0) return ERR_INVALIDCALL;
        const UINT n = VertexCount(type, count);
        // Summed in 64 bits so that a large startIndex cannot wrap back into the buffer.
        if (std::uint64_t{startIndex} + n > ib->IndexCount()) return ERR_INVALIDCALL;
        // A negative base vertex is allowed as long as base plus minIndex is not negative; base -5
        // with minIndex 10 checks vertices from 5.
        const std::int64_t first = std::int64_t{baseVertex} + minIndex;
        if (first < 0) return ERR_INVALIDCALL;
        if (HRESULT hr = d.CheckVertices(static_cast<std::uint64_t>(first), numVertices); Failed(hr)) return hr;
        UINT lowest = 0, highest = 0;
        // For minIndex 10 and numVertices 6 the indices may be 10 to 15; a highest index of 16
        // gives 16 - 10 = 6, which is not below 6, so the draw is refused. A false answer from
        // IndexRange is refused as well.
        if (!ib->IndexRange(startIndex, n, &lowest, &highest) || lowest < minIndex || highest - minIndex >= numVertices)
            return ERR_INVALIDCALL;
        return S_OK;
    }
    void AfterDrawIndexedPrimitive(PrimitiveType, int, UINT, UINT, UINT, UINT) const {}

    // Vertices from the caller's memory stand in for stream 0 only.
    HRESULT DrawPrimitiveUP(PrimitiveType type, UINT count, const void* vertices, UINT stride) const {
        if (HRESULT hr = d.CheckDraw(type); Failed(hr)) return hr;
        if (count == 0) return kNothingToDo;
        // The caller's stride must cover a whole vertex of stream 0 as the current layout sizes
        // it.
        if (!vertices || stride == 0 || stride < d.VertexSize(0)) return ERR_INVALIDCALL;
        // A declaration that reads any stream past 0 is refused, since only stream 0's data is
        // given.
        for (UINT stream = 1; stream < MaxStreams; ++stream)
            if (d.VertexSize(stream)) return ERR_INVALIDCALL;
        return S_OK;
    }
    // Drawing from user memory leaves stream 0 unbound, so a later draw must bind it again.
    void AfterDrawPrimitiveUP(PrimitiveType, UINT, const void*, UINT) const {
        // The backend's own binding is cleared through DoSetStreamSource, without the checks, and
        // the record is emptied to match. With nothing bound, neither is touched.
        if (s.streams[0].buffer) {
            d.DoSetStreamSource(0, nullptr, 0, 0);
            s.streams[0] = {};
        }
    }

    // --- programs ---

    HRESULT SetVertexProgram(Program* p) const {
        // Null unbinds; a non-null program must be this device's and be a vertex program.
        return !p || (d.Mine(p) && p->Kind() == ProgramKind::Vertex) ? S_OK : ERR_INVALIDCALL;
    }
    void AfterSetVertexProgram(Program* p) const { s.vertexProgram = Ref<Program>::Share(p); }
    HRESULT SetFragmentProgram(Program* p) const {
        return !p || (d.Mine(p) && p->Kind() == ProgramKind::Fragment) ? S_OK : ERR_INVALIDCALL;
    }
    void AfterSetFragmentProgram(Program* p) const { s.fragmentProgram = Ref<Program>::Share(p); }

    HRESULT SetVertexConstants(UINT start, const float* values, UINT count) const {
        // Refuses a run that would pass the last register, for example start
        // VertexConstantRegisters - 2 with count 3. Null values are allowed only with a zero
        // count.
        if ((count && !values) || std::uint64_t{start} + count > VertexConstantRegisters) return ERR_INVALIDCALL;
        // A zero count is accepted and nothing reaches the backend.
        return count ? S_OK : kNothingToDo;
    }
    void AfterSetVertexConstants(UINT start, const float* values, UINT count) const {
        // Each register holds four floats, so count registers copy 4 * count floats from values,
        // starting at register start.
        std::memcpy(s.vertexConstants[start].data(), values, sizeof(float) * 4 * count);
    }

    // A parameter the program does not have (an invalid handle, as for a name an optimising
    // compiler removed) takes any value and changes nothing.
    HRESULT SetProgramFloats(ProgramParam param, std::span<const float> values) const {
        // Returning nothing-to-do skips the backend, so the caller still sees S_OK.
        if (!param.Valid()) return kNothingToDo;
        Program::ParamInfo info;
        // The parameter must be one that ParameterInfo describes and not a sampler; samplers go
        // through SetProgramTexture.
        if (!d.Mine(param.program) || !param.program->ParameterInfo(param.index, &info) || info.sampler) return ERR_INVALIDCALL;
        // Whole elements, no more than the parameter holds.
        const UINT per = info.floatsPerElement;
        // For a parameter with 4 floats per element and 3 elements, 4, 8 or 12 floats are
        // accepted, while 6 (not whole elements) or 16 (too many) are refused.
        if (values.empty() || per == 0 || values.size() % per != 0 || values.size() > std::size_t{per} * info.elements)
            return ERR_INVALIDCALL;
        return S_OK;
    }
    void AfterSetProgramFloats(ProgramParam, std::span<const float>) const {}

    // A cube sampler takes cube textures, any other sampler 2D textures.
    HRESULT SetProgramTexture(ProgramParam param, BaseTexture* texture) const {
        if (!param.Valid()) return kNothingToDo;
        Program::ParamInfo info;
        // Only sampler parameters take textures.
        if (!d.Mine(param.program) || !param.program->ParameterInfo(param.index, &info) || !info.sampler) return ERR_INVALIDCALL;
        // A null texture passes without further tests.
        if (!texture) return S_OK;
        // The texture must be a cube exactly when the sampler is a cube sampler; a cube texture on
        // a 2D sampler is refused, and so is the reverse.
        return d.Mine(texture) && (texture->Type() == ResourceType::CubeTexture) == info.cube ? S_OK : ERR_INVALIDCALL;
    }
    void AfterSetProgramTexture(ProgramParam, BaseTexture*) const {}

    HRESULT SetProgramSamplerState(ProgramParam param, SamplerState type, DWORD) const {
        if (!param.Valid()) return kNothingToDo;
        Program::ParamInfo info;
        // The sampler state type is bounded only after the parameter has been found to be a
        // sampler.
        if (!d.Mine(param.program) || !param.program->ParameterInfo(param.index, &info) || !info.sampler || type >= SamplerStateCount)
            return ERR_INVALIDCALL;
        return S_OK;
    }
    void AfterSetProgramSamplerState(ProgramParam, SamplerState, DWORD) const {}
};

CheckedDevice::CheckedDevice() = default;
CheckedDevice::~CheckedDevice() = default;

// Called after a successful render-target change. It sets the size SetViewport checks against and
// resets the recorded viewport to the whole target with depth 0 to 1.
void CheckedDevice::TargetChanged(UINT width, UINT height) {
    targetWidth_ = width;
    targetHeight_ = height;
    state_.viewport = Viewport{0, 0, width, height, 0.0f, 1.0f};
}

Matrix* CheckedDevice::TransformSlot(TransformType type) {
    // Texture transforms are found by their offset from TS_TEXTURE0.
    if (type >= TS_TEXTURE0 && type < TS_TEXTURE0 + MaxTextureStages) return &state_.textureTransforms[type - TS_TEXTURE0];
    switch (type) {
    case TS_WORLD: return &state_.world;
    case TS_VIEW: return &state_.view;
    case TS_PROJECTION: return &state_.projection;
    // Any other type has no slot, and GetTransform refuses it for that reason.
    default: return nullptr;
    }
}

// A bound declaration sizes every stream itself. Without one, only stream 0 is used, with the
// FVF's stride.
UINT CheckedDevice::VertexSize(UINT stream) const {
    if (state_.declaration) return state_.declaration->StreamSize(stream);
    return stream == 0 ? FvfStride(state_.fvf) : 0;
}

HRESULT CheckedDevice::CheckDraw(PrimitiveType type) const {
    // Every draw needs an open scene and a known primitive type.
    if (!inScene_ || !ValidPrimitive(type)) return ERR_INVALIDCALL;
    // Something must say where the position is.
    const DWORD position = state_.fvf & FVF_POSITION_MASK;
    // Without a declaration, the FVF must name an XYZ or XYZRHW position.
    if (!state_.declaration && position != FVF_XYZ && position != FVF_XYZRHW) return ERR_INVALIDCALL;
    return S_OK;
}

HRESULT CheckedDevice::CheckVertices(std::uint64_t first, std::uint64_t count) const {
    // Streams the layout does not read, whose size is 0, are skipped, whatever is bound to them.
    for (UINT stream = 0; stream < MaxStreams; ++stream) {
        const UINT size = VertexSize(stream);
        if (size == 0) continue;
        const StreamBinding& b = state_.streams[stream];
        // A read stream must be bound, unlocked and have a stride of at least one vertex.
        if (!b.buffer || b.buffer->Locked() || b.stride < size) return ERR_INVALIDCALL;
        // The last vertex read must lie whole inside the buffer.
        const std::uint64_t end = b.offset + (first + count - 1) * b.stride + size;
        if (end > b.buffer->Length()) return ERR_INVALIDCALL;
    }
    return S_OK;
}

// --- operations answered by the front ---

HRESULT CheckedDevice::GetViewport(Viewport* viewport) {
    // Answered from the front's record without calling the backend.
    if (!viewport) return ERR_INVALIDCALL;
    *viewport = state_.viewport;
    return S_OK;
}

HRESULT CheckedDevice::GetRenderState(RenderState state, DWORD* value) {
    // The value returned is the last one the backend accepted, since only AfterSetRenderState
    // writes it.
    if (state >= RenderStateCount || !value) return ERR_INVALIDCALL;
    *value = state_.states.render[state];
    return S_OK;
}

HRESULT CheckedDevice::GetTextureStageState(DWORD stage, TextureStageState type, DWORD* value) {
    if (stage >= MaxTextureStages || type >= TextureStageStateCount || !value) return ERR_INVALIDCALL;
    *value = state_.states.stage[stage][type];
    return S_OK;
}

HRESULT CheckedDevice::GetSamplerState(DWORD sampler, SamplerState type, DWORD* value) {
    if (sampler >= MaxTextureStages || type >= SamplerStateCount || !value) return ERR_INVALIDCALL;
    *value = state_.states.sampler[sampler][type];
    return S_OK;
}

HRESULT CheckedDevice::GetTransform(TransformType type, Matrix* matrix) {
    // Looked up before the null test; both a null output and a type without a slot are refused.
    const Matrix* slot = TransformSlot(type);
    if (!matrix || !slot) return ERR_INVALIDCALL;
    *matrix = *slot;
    return S_OK;
}

HRESULT CheckedDevice::CaptureState(DeviceState* state) {
    // Copies the whole record; ApplyState takes such a copy to return to it.
    if (!state) return ERR_INVALIDCALL;
    *state = state_;
    return S_OK;
}

// Hands the backend only what differs from the state now, so a scene that changed little
// costs little to put back.
HRESULT CheckedDevice::ApplyState(const DeviceState* state) {
    // Calls the backend's Do hooks directly and skips both the checks and the After hooks,
    // updating the record itself, except for the viewport, which goes through its check.
    if (!state) return ERR_INVALIDCALL;
    const DeviceState& to = *state;
    // Objects of another device would be refused half way; refuse the whole block first.
    auto foreign = [this](const Resource* r) { return r && !Mine(r); };
    bool bad = foreign(to.declaration) || foreign(to.indices) || foreign(to.vertexProgram) || foreign(to.fragmentProgram);
    for (const auto& t : to.textures) bad = bad || foreign(t);
    for (const auto& b : to.streams) bad = bad || foreign(b.buffer);
    if (bad) return ERR_INVALIDCALL;

    HRESULT result = S_OK;
    // Keeps the first failure as the result and goes on with the remaining changes; its return
    // value decides whether the record takes the new value.
    auto note = [&result](HRESULT hr) {
        if (Failed(hr) && Succeeded(result)) result = hr;
        return Succeeded(hr);
    };
    DeviceState& now = state_;

    // The layout is set before the streams. A non-null declaration is sent as a declaration;
    // otherwise the stored FVF is sent.
    if (to.declaration != now.declaration || to.fvf != now.fvf) {
        if (to.declaration ? note(DoSetVertexDeclaration(to.declaration)) : note(DoSetFVF(to.fvf))) {
            now.declaration = to.declaration;
            now.fvf = to.fvf;
        }
    }
    // Each stream that differs in buffer, offset or stride is rebound on its own; a stream whose
    // rebinding fails keeps its old record.
    for (UINT i = 0; i < MaxStreams; ++i)
        if (!(to.streams[i] == now.streams[i]) &&
            note(DoSetStreamSource(i, to.streams[i].buffer, to.streams[i].offset, to.streams[i].stride)))
            now.streams[i] = to.streams[i];
    if (to.indices != now.indices && note(DoSetIndices(to.indices))) now.indices = to.indices;
    if (to.vertexProgram != now.vertexProgram && note(DoSetVertexProgram(to.vertexProgram))) now.vertexProgram = to.vertexProgram;
    if (to.fragmentProgram != now.fragmentProgram && note(DoSetFragmentProgram(to.fragmentProgram)))
        now.fragmentProgram = to.fragmentProgram;
    // Constant registers go back in runs of changed registers.
    for (UINT r = 0; r < VertexConstantRegisters;) {
        if (to.vertexConstants[r] == now.vertexConstants[r]) {
            ++r;
            continue;
        }
        UINT end = r + 1;
        while (end < VertexConstantRegisters && to.vertexConstants[end] != now.vertexConstants[end]) ++end;
        if (note(DoSetVertexConstants(r, to.vertexConstants[r].data(), end - r)))
            std::copy(to.vertexConstants.begin() + r, to.vertexConstants.begin() + end, now.vertexConstants.begin() + r);
        r = end;
    }
    for (DWORD i = 0; i < MaxTextureStages; ++i)
        if (to.textures[i] != now.textures[i] && note(DoSetTexture(i, to.textures[i]))) now.textures[i] = to.textures[i];

    // Each render state is sent on its own and recorded only if the backend took it.
    for (DWORD i = 0; i < RenderStateCount; ++i)
        if (to.states.render[i] != now.states.render[i] && note(DoSetRenderState(static_cast<RenderState>(i), to.states.render[i])))
            now.states.render[i] = to.states.render[i];
    for (DWORD n = 0; n < MaxTextureStages; ++n) {
        for (DWORD i = 0; i < TextureStageStateCount; ++i)
            if (to.states.stage[n][i] != now.states.stage[n][i] &&
                note(DoSetTextureStageState(n, static_cast<TextureStageState>(i), to.states.stage[n][i])))
                now.states.stage[n][i] = to.states.stage[n][i];
        for (DWORD i = 0; i < SamplerStateCount; ++i)
            if (to.states.sampler[n][i] != now.states.sampler[n][i] &&
                note(DoSetSamplerState(n, static_cast<SamplerState>(i), to.states.sampler[n][i])))
                now.states.sampler[n][i] = to.states.sampler[n][i];
    }

    // Compares through the same slots the record uses, so only transforms that differ reach the
    // backend.
    auto transform = [&](TransformType type, const Matrix& want) {
        Matrix* slot = TransformSlot(type);
        if (*slot != want && note(DoSetTransform(type, &want))) *slot = want;
    };
    transform(TS_WORLD, to.world);
    transform(TS_VIEW, to.view);
    transform(TS_PROJECTION, to.projection);
    for (DWORD i = 0; i < MaxTextureStages; ++i)
        transform(static_cast<TransformType>(TS_TEXTURE0 + i), to.textureTransforms[i]);

    for (DWORD i = 0; i < MaxLights; ++i) {
        if (!(to.lights[i] == now.lights[i]) && note(DoSetLight(i, &to.lights[i]))) now.lights[i] = to.lights[i];
        if (to.lightEnabled[i] != now.lightEnabled[i] && note(DoLightEnable(i, to.lightEnabled[i])))
            now.lightEnabled[i] = to.lightEnabled[i];
    }
    if (!(to.material == now.material) && note(DoSetMaterial(&to.material))) now.material = to.material;

    // A viewport of another target than the current one cannot come back.
    if (!(to.viewport == now.viewport)) {
        // A Checks value is built here because ApplyState does not go through the generated
        // methods that build one.
        const Checks checks{*this};
        if (note(checks.SetViewport(&to.viewport)) && note(DoSetViewport(&to.viewport))) now.viewport = to.viewport;
    }
    // S_OK only if every change that was needed went through; otherwise the first failure, with
    // every change that did succeed still applied and recorded.
    return result;
}

// --- the checked operations, generated from the list ---

#define GFX_CHECKED_OP(name, params, args)                                     \
    HRESULT CheckedDevice::name params {                                       \
        Checks checks{*this};                                                  \
        const HRESULT verdict = checks.name args;                              \
        if (Failed(verdict)) return verdict;                                   \
        if (verdict == kNothingToDo) return S_OK;                              \
        const HRESULT hr = Do##name args;                                      \
        if (Succeeded(hr)) checks.After##name args;                            \
        return hr;                                                             \
    }
// Expands, for each backend operation, a method that runs its check and returns any refusal. The
// nothing-to-do value becomes S_OK without the backend being called. Otherwise the Do hook runs,
// After runs only if it succeeded, and the backend's result is returned.
GFX_BACKEND_OPS(GFX_CHECKED_OP)
#undef GFX_CHECKED_OP

}  // namespace gfx
