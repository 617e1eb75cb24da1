/*
 * Implements the device's backend hooks with images and buffers in memory instead of a GPU. Draws
 * do nothing, and the state they would use stays in the front's DeviceState, where the accessors
 * at the end read it back. Each creation hook wraps a new memory object with the shared DeviceTag
 * and a numbered label. Texture levels, surfaces and the back buffer share Images through
 * shared_ptr, and a SurfaceSlot remembers the surface already handed out for an image, so repeated
 * requests get the same object. Clear and GetRenderTargetData are the hooks that write pixels. The
 * accessors also report program parameters, present count and live object count.
 */
#include "gfx/memory_device.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "files/read_file.h"
#include "gfx/program_error.h"
#include "gfx/program_includes.h"
#include "gfx/state_defaults.h"
#include "memory_resources.h"

namespace gfx {

using memory::DeviceTag;
using memory::Image;
using memory::MemoryCubeTexture;
using memory::MemoryDeclaration;
using memory::MemoryIndexBuffer;
using memory::MemoryProgram;
using memory::MemorySurface;
using memory::MemoryTexture;
using memory::MemoryVertexBuffer;
using memory::ParamState;
using memory::SurfaceSlot;

namespace {

UINT FullChainLevels(UINT width, UINT height) {
    UINT levels = 1;
    // Counts halvings of the larger side. For example, 256x64 runs 256, 128, …, 2, giving 9
    // levels, and 1x1 gives 1.
    for (UINT size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

// Levels a texture gets: an automatic chain shows the caller one level, 0 asks for all.
UINT LevelsFor(UINT width, UINT height, UINT levels, DWORD usage) {
    // A requested level count is ignored when mip levels are generated automatically.
    if (usage & USAGE_AUTOGENMIPMAP) return 1;
    return levels == 0 ? FullChainLevels(width, height) : levels;
}

// Render targets are never lockable, and the default pool is lockable only with USAGE_DYNAMIC, so
// Lock on such an image returns ERR_INVALIDCALL.
bool LockableImage(DWORD usage, Pool pool) { return !(usage & USAGE_RENDERTARGET) && (pool != POOL_DEFAULT || (usage & USAGE_DYNAMIC)); }

// The memory device's own objects; the front has checked that an argument is one of the
// device's objects, so these casts only pick the memory class.
template <class T, class R>
T* Own(R* r) {
    // A static_cast does no runtime check, so passing an object of another class here is
    // undefined.
    return static_cast<T*>(r);
}

}  // namespace

// What the memory device keeps beside the state the front keeps: its objects' tag, the
// back buffer and the render target.
struct MemoryDevice::Memory {
    // Every object created here gets a copy of this pointer, and LiveObjectCount reads the tag's
    // live counter.
    std::shared_ptr<DeviceTag> tag = std::make_shared<DeviceTag>();
    // The atomic post-increment keeps two threads from getting the same number.
    std::atomic<UINT> nextLabel{1};  // textures may be labelled on another thread
    UINT presents = 0;
    std::shared_ptr<Image> backBuffer;
    std::shared_ptr<SurfaceSlot> backBufferSlot = std::make_shared<SurfaceSlot>();
    Ref<MemorySurface> target;  // null while drawing to the back buffer, which is not counted

    // Gives labels such as "Texture#1". The counter is shared by all kinds, so each number appears
    // once per device.
    std::string Label(const char* kind) { return std::string(kind) + "#" + std::to_string(nextLabel++); }
    // With no render target set, the back buffer is drawn to.
    Image& TargetImage() const { return target ? target->Pixels() : *backBuffer; }
};

MemoryDevice::MemoryDevice(UINT backBufferWidth, UINT backBufferHeight) : memory_(std::make_unique<Memory>()) {
    // Zero sizes are raised to 1. The back buffer is an X8R8G8B8 render target and cannot be
    // locked.
    const SurfaceDesc desc{FMT_X8R8G8B8, USAGE_RENDERTARGET, POOL_DEFAULT, std::max(backBufferWidth, 1u),
                           std::max(backBufferHeight, 1u)};
    memory_->backBuffer = std::make_shared<Image>(desc, false);
    // Runs once the back buffer exists, with its raised size.
    TargetChanged(desc.width, desc.height);
}

MemoryDevice::~MemoryDevice() = default;

// --- capabilities and frame ---

HRESULT MemoryDevice::DoGetDeviceCaps(Caps* caps) {
    *caps = Caps{};
    // Fixed capabilities, whatever the host.
    caps->DevCaps = DEVCAPS_HWTRANSFORMANDLIGHT;
    caps->VertexShaderVersion = ShaderVersion(3, 0);
    caps->PixelShaderVersion = ShaderVersion(3, 0);
    caps->MaxTextureWidth = caps->MaxTextureHeight = 8192;
    caps->MaxPointSize = 256.0f;
    caps->MaxActiveLights = MaxLights;
    caps->MaxSimultaneousTextures = MaxTextureStages;
    caps->PostPixelShaderBlending = true;
    caps->TextureCaps = PTEXTURECAPS_CUBEMAP;
    caps->MaxStreams = MaxStreams;
    caps->MaxVertexShaderConst = VertexConstantRegisters;
    return S_OK;
}

HRESULT MemoryDevice::DoBeginScene() { return S_OK; }
HRESULT MemoryDevice::DoEndScene() { return S_OK; }

HRESULT MemoryDevice::DoPresent() {
    // Present only counts, which PresentCount reports; no pixels move.
    ++memory_->presents;
    return S_OK;
}

HRESULT MemoryDevice::DoClear(DWORD flags, Color color, float /*z*/, DWORD /*stencil*/) {
    Image& image = memory_->TargetImage();
    // Clearing a locked target is refused, since Fill would write under the lock.
    if (image.Locked()) return ERR_INVALIDCALL;
    if (flags & CLEAR_TARGET) {
        const Viewport& v = State().viewport;
        // Only the viewport's rectangle is filled, clipped by Fill. Depth and stencil flags are
        // accepted and ignored.
        image.Fill({static_cast<long>(v.X), static_cast<long>(v.Y), static_cast<long>(v.X + v.Width), static_cast<long>(v.Y + v.Height)},
                   color);
    }
    return S_OK;
}

HRESULT MemoryDevice::DoSetViewport(const Viewport*) { return S_OK; }

// --- resources ---

HRESULT MemoryDevice::DoCreateTexture(UINT width, UINT height, UINT levels, DWORD usage, Format format, Pool pool,
                                      Ref<Texture>* texture) {
    // The texture's description holds the top level's size, and its level count comes from
    // LevelsFor.
    auto t = Ref<MemoryTexture>::Adopt(new MemoryTexture(Front(), memory_->tag, SurfaceDesc{format, usage, pool, width, height},
                                                         LevelsFor(width, height, levels, usage), LockableImage(usage, pool)));
    t->SetLabel(memory_->Label("Texture"));
    *texture = std::move(t);
    return S_OK;
}

HRESULT MemoryDevice::DoCreateCubeTexture(UINT edge, UINT levels, DWORD usage, Format format, Pool pool, Ref<CubeTexture>* texture) {
    auto t = Ref<MemoryCubeTexture>::Adopt(new MemoryCubeTexture(Front(), memory_->tag, SurfaceDesc{format, usage, pool, edge, edge},
                                                                 LevelsFor(edge, edge, levels, usage), LockableImage(usage, pool)));
    t->SetLabel(memory_->Label("CubeTexture"));
    *texture = std::move(t);
    return S_OK;
}

HRESULT MemoryDevice::DoCreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, Pool pool, Ref<VertexBuffer>* buffer) {
    auto b = Ref<MemoryVertexBuffer>::Adopt(new MemoryVertexBuffer(Front(), memory_->tag, length, usage, fvf, pool));
    b->SetLabel(memory_->Label("VertexBuffer"));
    *buffer = std::move(b);
    return S_OK;
}

HRESULT MemoryDevice::DoCreateIndexBuffer(UINT length, DWORD usage, Format format, Pool pool, Ref<IndexBuffer>* buffer) {
    auto b = Ref<MemoryIndexBuffer>::Adopt(new MemoryIndexBuffer(Front(), memory_->tag, length, usage, format, pool));
    b->SetLabel(memory_->Label("IndexBuffer"));
    *buffer = std::move(b);
    return S_OK;
}

HRESULT MemoryDevice::DoCreateOffscreenPlainSurface(UINT width, UINT height, Format format, Pool pool, Ref<Surface>* surface) {
    // Plain surfaces are always lockable and have neither a slot nor an owning texture.
    auto image = std::make_shared<Image>(SurfaceDesc{format, 0, pool, width, height}, true);
    auto s = Ref<MemorySurface>::Adopt(new MemorySurface(Front(), memory_->tag, std::move(image), nullptr, nullptr));
    s->SetLabel(memory_->Label("Surface"));
    *surface = std::move(s);
    return S_OK;
}

HRESULT MemoryDevice::DoCreateVertexDeclaration(const VertexElement* elements, Ref<VertexDeclaration>* declaration) {
    std::vector<VertexElement> list;
    // Copies elements up to, but not including, the end marker, so the list passed in must have
    // one.
    for (const VertexElement* e = elements; !IsDeclEnd(*e); ++e) list.push_back(*e);
    auto made = Ref<MemoryDeclaration>::Adopt(new MemoryDeclaration(Front(), memory_->tag, std::move(list)));
    made->SetLabel(memory_->Label("VertexDeclaration"));
    *declaration = std::move(made);
    return S_OK;
}

// The memory device does not compile: it reads the parameters the source declares, which
// is what callers look up. An empty or unreadable file, or one without the entry function
// it was asked for by name, fails as a compile would (a source of declarations alone is
// taken when no entry is named).
HRESULT MemoryDevice::DoCreateProgramFromFile(const char* path, const char* entry, ProgramKind kind, Ref<Program>* program) {
    const files::read_result file = files::read_data_file(path, kMaxProgramFileBytes, "program file");
    if (!file.ok() || file.bytes.empty()) {
        detail::ReportProgramError(std::string(path) + ": the program file is empty or cannot be read" +
                                   (file.ok() ? "" : ": " + file.why));
        return E_FAIL;
    }
    // Includes are expanded before the entry search, so an entry defined in an included file is
    // found.
    const detail::ExpandedProgram expanded = detail::ExpandIncludes(file.bytes, path, kMaxProgramFileBytes);
    if (!expanded.ok()) {
        detail::ReportProgramError(expanded.error);
        return E_FAIL;
    }
    const std::string& source = expanded.text;
    // A null entry skips the search, so a file of declarations alone is accepted.
    if (entry && !memory::DefinesFunction(source, entry)) {
        detail::ReportProgramError(std::string(path) + ": no function \"" + entry + "\" for the program");
        return E_FAIL;
    }
    auto p = Ref<MemoryProgram>::Adopt(new MemoryProgram(Front(), memory_->tag, kind, path, memory::ScanUniforms(source)));
    p->SetLabel(memory_->Label("Program"));
    *program = std::move(p);
    return S_OK;
}

// --- operations of device objects ---

HRESULT MemoryDevice::DoTextureGetLevelDesc(Texture* texture, UINT level, SurfaceDesc* desc) {
    *desc = texture->LevelDescOf(level);
    return S_OK;
}

HRESULT MemoryDevice::DoTextureGetSurfaceLevel(Texture* texture, UINT level, Ref<Surface>* surface) {
    auto* t = Own<MemoryTexture>(texture);
    // A surface already made for this level is shared, so each call for the level returns the same
    // object.
    if (MemorySurface* existing = t->Slot(level)->surface) {
        *surface = Ref<Surface>::Share(existing);
        return S_OK;
    }
    // The surface shares the level's Image, so writes through it show in the texture. It also
    // holds a reference to the texture.
    auto s = Ref<MemorySurface>::Adopt(
        new MemorySurface(Front(), memory_->tag, t->SharedLevel(level), t->Slot(level), Ref<Texture>::Share(t)));
    s->SetLabel(memory_->Label("Surface"));
    *surface = std::move(s);
    return S_OK;
}

HRESULT MemoryDevice::DoTextureLockRect(Texture* texture, UINT level, LockedRect* locked, const Rect* rect, DWORD /*flags*/) {
    // Lock flags are ignored, and the Image checks the rectangle and any lock already held.
    return Own<MemoryTexture>(texture)->Level(level).Lock(locked, rect);
}

HRESULT MemoryDevice::DoTextureUnlockRect(Texture* texture, UINT level) { return Own<MemoryTexture>(texture)->Level(level).Unlock(); }

HRESULT MemoryDevice::DoCubeTextureLockRect(CubeTexture* texture, CubeFace face, UINT level, LockedRect* locked, const Rect* rect,
                                            DWORD /*flags*/) {
    return Own<MemoryCubeTexture>(texture)->Level(face, level).Lock(locked, rect);
}

HRESULT MemoryDevice::DoCubeTextureUnlockRect(CubeTexture* texture, CubeFace face, UINT level) {
    return Own<MemoryCubeTexture>(texture)->Level(face, level).Unlock();
}

HRESULT MemoryDevice::DoSurfaceLockRect(Surface* surface, LockedRect* locked, const Rect* rect, DWORD /*flags*/) {
    return Own<MemorySurface>(surface)->Pixels().Lock(locked, rect);
}

HRESULT MemoryDevice::DoSurfaceUnlockRect(Surface* surface) { return Own<MemorySurface>(surface)->Pixels().Unlock(); }

HRESULT MemoryDevice::DoVertexBufferLock(VertexBuffer* buffer, UINT offset, UINT size, void** data, DWORD flags) {
    return Own<MemoryVertexBuffer>(buffer)->bytes.Lock(offset, size, data, flags);
}

HRESULT MemoryDevice::DoVertexBufferUnlock(VertexBuffer* buffer) { return Own<MemoryVertexBuffer>(buffer)->bytes.Unlock(); }

HRESULT MemoryDevice::DoIndexBufferLock(IndexBuffer* buffer, UINT offset, UINT size, void** data, DWORD flags) {
    return Own<MemoryIndexBuffer>(buffer)->bytes.Lock(offset, size, data, flags);
}

HRESULT MemoryDevice::DoIndexBufferUnlock(IndexBuffer* buffer) { return Own<MemoryIndexBuffer>(buffer)->bytes.Unlock(); }

// --- render targets ---

HRESULT MemoryDevice::DoGetBackBuffer(Ref<Surface>* surface) {
    // Like texture levels, the back buffer's surface is made once and then shared through its
    // slot.
    if (MemorySurface* existing = memory_->backBufferSlot->surface) {
        *surface = Ref<Surface>::Share(existing);
        return S_OK;
    }
    auto s = Ref<MemorySurface>::Adopt(new MemorySurface(Front(), memory_->tag, memory_->backBuffer, memory_->backBufferSlot, nullptr));
    // The back buffer gets a fixed label and takes no number from the counter.
    s->SetLabel("BackBuffer");
    *surface = std::move(s);
    return S_OK;
}

HRESULT MemoryDevice::DoGetRenderTarget(DWORD /*index*/, Ref<Surface>* surface) {
    // A null target means the back buffer is current.
    if (!memory_->target) return DoGetBackBuffer(surface);
    *surface = Ref<Surface>::Share(memory_->target.Get());
    return S_OK;
}

HRESULT MemoryDevice::DoSetRenderTarget(DWORD /*index*/, Surface* surface) {
    auto* s = Own<MemorySurface>(surface);
    // The match is by Image, so any surface over the back buffer's pixels clears target instead of
    // holding a reference. RenderingToBackBuffer then reads true.
    memory_->target = s->SharedPixels() == memory_->backBuffer ? nullptr : Ref<MemorySurface>::Share(s);
    return S_OK;
}

HRESULT MemoryDevice::DoGetRenderTargetData(Surface* target, Surface* destination) {
    auto* from = Own<MemorySurface>(target);
    auto* to = Own<MemorySurface>(destination);
    // The copy is refused while either image is locked. CopyFrom uses the destination's size for
    // both images.
    if (from->Pixels().Locked() || to->Pixels().Locked()) return ERR_INVALIDCALL;
    to->Pixels().CopyFrom(from->Pixels());
    return S_OK;
}

// --- state: the front keeps it, the memory device has nothing to do with it ---

HRESULT MemoryDevice::DoSetRenderState(RenderState, DWORD) { return S_OK; }
HRESULT MemoryDevice::DoSetTextureStageState(DWORD, TextureStageState, DWORD) { return S_OK; }
HRESULT MemoryDevice::DoSetSamplerState(DWORD, SamplerState, DWORD) { return S_OK; }
HRESULT MemoryDevice::DoSetTexture(DWORD, BaseTexture*) { return S_OK; }
HRESULT MemoryDevice::DoSetTransform(TransformType, const Matrix*) { return S_OK; }
HRESULT MemoryDevice::DoSetLight(DWORD, const Light*) { return S_OK; }
HRESULT MemoryDevice::DoLightEnable(DWORD, BOOL) { return S_OK; }
HRESULT MemoryDevice::DoSetMaterial(const Material*) { return S_OK; }
HRESULT MemoryDevice::DoSetFVF(DWORD) { return S_OK; }
HRESULT MemoryDevice::DoSetVertexDeclaration(VertexDeclaration*) { return S_OK; }
HRESULT MemoryDevice::DoSetStreamSource(UINT, VertexBuffer*, UINT, UINT) { return S_OK; }
HRESULT MemoryDevice::DoSetIndices(IndexBuffer*) { return S_OK; }
HRESULT MemoryDevice::DoSetVertexProgram(Program*) { return S_OK; }
HRESULT MemoryDevice::DoSetFragmentProgram(Program*) { return S_OK; }
HRESULT MemoryDevice::DoSetVertexConstants(UINT, const float*, UINT) { return S_OK; }

// --- draws: checked by the front, drawn nowhere ---

HRESULT MemoryDevice::DoDrawPrimitive(PrimitiveType, UINT, UINT) { return S_OK; }
HRESULT MemoryDevice::DoDrawIndexedPrimitive(PrimitiveType, int, UINT, UINT, UINT, UINT) { return S_OK; }
HRESULT MemoryDevice::DoDrawPrimitiveUP(PrimitiveType, UINT, const void*, UINT) { return S_OK; }

// --- program parameters live in the program ---

HRESULT MemoryDevice::DoSetProgramFloats(ProgramParam param, std::span<const float> values) {
    // The new values replace the parameter's whole float list, whatever its length was.
    Own<MemoryProgram>(param.program)->Param(param.index)->floats.assign(values.begin(), values.end());
    return S_OK;
}

HRESULT MemoryDevice::DoSetProgramTexture(ProgramParam param, BaseTexture* texture) {
    // The parameter keeps its own reference to the texture.
    Own<MemoryProgram>(param.program)->Param(param.index)->texture = Ref<BaseTexture>::Share(texture);
    return S_OK;
}

HRESULT MemoryDevice::DoSetProgramSamplerState(ProgramParam param, SamplerState type, DWORD value) {
    // Only this one sampler state of the parameter changes.
    Own<MemoryProgram>(param.program)->Param(param.index)->sampler[type] = value;
    return S_OK;
}

// --- state read-back ---

DWORD MemoryDevice::RenderStateValue(RenderState state) const { return state < RenderStateCount ? State().states.render[state] : 0; }

DWORD MemoryDevice::TextureStageValue(DWORD stage, TextureStageState type) const {
    // An out-of-range stage or state reads as 0 instead of reaching past the arrays.
    return stage < MaxTextureStages && type < TextureStageStateCount ? State().states.stage[stage][type] : 0;
}

DWORD MemoryDevice::SamplerValue(DWORD sampler, SamplerState type) const {
    return sampler < MaxTextureStages && type < SamplerStateCount ? State().states.sampler[sampler][type] : 0;
}

BaseTexture* MemoryDevice::TextureAt(DWORD stage) const { return stage < MaxTextureStages ? State().textures[stage].Get() : nullptr; }

const Matrix& MemoryDevice::TransformValue(TransformType type) const {
    static const Matrix identity(1.0f);
    const DeviceState& s = State();
    // Texture transforms are matched first as a range. Any type not listed gets the identity.
    if (type >= TS_TEXTURE0 && type < TS_TEXTURE0 + MaxTextureStages) return s.textureTransforms[type - TS_TEXTURE0];
    switch (type) {
    case TS_WORLD: return s.world;
    case TS_VIEW: return s.view;
    case TS_PROJECTION: return s.projection;
    // A static identity is returned, so the reference stays valid after the call.
    default: return identity;
    }
}

Program* MemoryDevice::VertexProgram() const { return State().vertexProgram.Get(); }
Program* MemoryDevice::FragmentProgram() const { return State().fragmentProgram.Get(); }
const Light* MemoryDevice::LightValue(DWORD index) const { return index < MaxLights ? &State().lights[index] : nullptr; }
bool MemoryDevice::LightEnabled(DWORD index) const { return index < MaxLights && State().lightEnabled[index]; }
const Material& MemoryDevice::MaterialValue() const { return State().material; }
DWORD MemoryDevice::FvfValue() const { return State().fvf; }
VertexDeclaration* MemoryDevice::DeclarationValue() const { return State().declaration.Get(); }

MemoryDevice::StreamValues MemoryDevice::StreamValue(UINT stream) const {
    // An out-of-range stream gives an all-empty StreamValues.
    if (stream >= MaxStreams) return {};
    const StreamBinding& s = State().streams[stream];
    return {s.buffer.Get(), s.offset, s.stride};
}

const std::array<float, 4>& MemoryDevice::VertexConstant(UINT reg) const {
    static const std::array<float, 4> none{};
    // An out-of-range register reads as four zeros held in a static.
    return reg < VertexConstantRegisters ? State().vertexConstants[reg] : none;
}

IndexBuffer* MemoryDevice::IndicesValue() const { return State().indices.Get(); }
bool MemoryDevice::RenderingToBackBuffer() const { return !memory_->target; }
UINT MemoryDevice::PresentCount() const { return memory_->presents; }

namespace {
const ParamState* ParamNamed(const Program* program, std::string_view name) {
    // These accessors take any Program, and one that is not a MemoryProgram reads as having no
    // parameters.
    auto* p = dynamic_cast<const MemoryProgram*>(program);
    return p ? p->Find(name) : nullptr;
}
}  // namespace

const std::vector<float>* MemoryDevice::ProgramFloatsValue(const Program* program, std::string_view name) const {
    const ParamState* p = ParamNamed(program, name);
    // A parameter never set and one set to an empty list both read as null.
    return p && !p->floats.empty() ? &p->floats : nullptr;
}

BaseTexture* MemoryDevice::ProgramTextureValue(const Program* program, std::string_view name) const {
    const ParamState* p = ParamNamed(program, name);
    return p ? p->texture.Get() : nullptr;
}

DWORD MemoryDevice::ProgramSamplerValue(const Program* program, std::string_view name, SamplerState type) const {
    const ParamState* p = ParamNamed(program, name);
    if (type >= SamplerStateCount) return 0;
    // The type is checked first, since the fallback indexes stage 0's default sampler states with
    // it. A name the program does not declare reads that default.
    return p ? p->sampler[type] : DefaultFixedStates().sampler[0][type];
}

// Counts objects still alive that carry this device's tag.
size_t MemoryDevice::LiveObjectCount() const { return memory_->tag->live.load(); }

}  // namespace gfx
