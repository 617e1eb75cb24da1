#include "gfx/memory_device.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "gfx/state_defaults.h"
#include "memory_resources.h"

namespace gfx {

using memory::DeviceTag;
using memory::Image;
using memory::MemoryIndexBuffer;
using memory::MemoryProgram;
using memory::MemorySurface;
using memory::MemoryTexture;
using memory::MemoryVertexBuffer;
using memory::ParamState;
using memory::SurfaceSlot;

namespace {

constexpr UINT kMaxTextureSize = 8192;
constexpr UINT kMaxStreams = 16;

bool ValidPool(Pool pool) { return pool <= POOL_SCRATCH; }
bool ValidPrimitive(PrimitiveType type) { return type >= PT_POINTLIST && type <= PT_TRIANGLEFAN; }
bool ValidTransform(TransformType type) {
    return type == TS_VIEW || type == TS_PROJECTION || (type >= TS_TEXTURE0 && type < TS_TEXTURE0 + MaxTextureStages) ||
           (type >= TS_WORLD && type < TS_WORLD + 256);
}
bool ValidSize(UINT width, UINT height) {
    return width > 0 && height > 0 && width <= kMaxTextureSize && height <= kMaxTextureSize;
}

UINT FullChainLevels(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

// `r` as an object of type T made by the device with `tag`, or null.
template <class T, class R>
T* Mine(R* r, const DeviceTag* tag) {
    auto* object = dynamic_cast<T*>(r);
    return object && object->Tag() == tag ? object : nullptr;
}

Viewport FullViewport(const Image& image) { return {0, 0, image.Desc().width, image.Desc().height, 0.0f, 1.0f}; }

}  // namespace

struct MemoryDevice::State {
    struct Stream {
        Ref<MemoryVertexBuffer> buffer;
        UINT offset = 0;
        UINT stride = 0;
    };

    std::shared_ptr<DeviceTag> tag = std::make_shared<DeviceTag>();
    UINT nextLabel = 1;
    StateBlock states = DefaultStateBlock();
    std::array<Ref<MemoryTexture>, MaxTextureStages> textures;
    std::map<DWORD, Matrix> transforms;
    std::map<DWORD, Light> lights;
    std::set<DWORD> enabledLights;
    Material material;
    Ref<MemoryProgram> vertexProgram, fragmentProgram;
    std::array<Stream, kMaxStreams> streams;
    DWORD fvf = 0;
    Ref<MemoryIndexBuffer> indices;
    bool inScene = false;
    UINT presents = 0;
    Viewport viewport;
    std::shared_ptr<Image> backBuffer;
    std::shared_ptr<SurfaceSlot> backBufferSlot = std::make_shared<SurfaceSlot>();
    Ref<MemorySurface> target;  // null while drawing to the back buffer, which is not counted

    std::string Label(const char* kind) { return std::string(kind) + "#" + std::to_string(nextLabel++); }
    Image& TargetImage() const { return target ? target->Pixels() : *backBuffer; }
    template <class T, class R>
    T* Own(R* r) const {
        return Mine<T>(r, tag.get());
    }
    ParamState* ParamOf(ProgramParam param) const {
        auto* program = Own<MemoryProgram>(param.program);
        return program ? program->Param(param.index) : nullptr;
    }
    const ParamState* ParamNamed(const Program* program, std::string_view name) const {
        auto* p = Own<const MemoryProgram>(program);
        return p ? p->Find(name) : nullptr;
    }

    // The state every draw call needs.
    HRESULT CheckDraw(PrimitiveType type, UINT primitiveCount) const {
        if (!inScene || !ValidPrimitive(type) || primitiveCount == 0 || fvf == 0) return ERR_INVALIDCALL;
        return S_OK;
    }
    // Vertices first .. first + count - 1 of stream 0 lie inside its buffer.
    HRESULT CheckVertices(std::uint64_t first, std::uint64_t count) const {
        const Stream& s = streams[0];
        if (!s.buffer || s.buffer->bytes.Locked() || s.stride == 0 || s.stride < FvfStride(fvf)) return ERR_INVALIDCALL;
        if (s.offset + (first + count) * s.stride > s.buffer->Length()) return ERR_INVALIDCALL;
        return S_OK;
    }
};

MemoryDevice::MemoryDevice(UINT backBufferWidth, UINT backBufferHeight) : state_(std::make_unique<State>()) {
    const SurfaceDesc desc{FMT_X8R8G8B8, USAGE_RENDERTARGET, POOL_DEFAULT, std::max(backBufferWidth, 1u),
                           std::max(backBufferHeight, 1u)};
    state_->backBuffer = std::make_shared<Image>(desc, false);
    state_->viewport = FullViewport(*state_->backBuffer);
}

MemoryDevice::~MemoryDevice() = default;

// --- capabilities and frame ---

HRESULT MemoryDevice::GetDeviceCaps(Caps* caps) {
    if (!caps) return ERR_INVALIDCALL;
    *caps = Caps{};
    caps->DevCaps = DEVCAPS_HWTRANSFORMANDLIGHT;
    caps->VertexShaderVersion = ShaderVersion(3, 0);
    caps->PixelShaderVersion = ShaderVersion(3, 0);
    caps->MaxTextureWidth = caps->MaxTextureHeight = kMaxTextureSize;
    caps->MaxPointSize = 256.0f;
    caps->MaxActiveLights = 8;
    caps->MaxSimultaneousTextures = MaxTextureStages;
    caps->PostPixelShaderBlending = true;
    return S_OK;
}

HRESULT MemoryDevice::BeginScene() {
    if (state_->inScene) return ERR_INVALIDCALL;
    state_->inScene = true;
    return S_OK;
}

HRESULT MemoryDevice::EndScene() {
    if (!state_->inScene) return ERR_INVALIDCALL;
    state_->inScene = false;
    return S_OK;
}

HRESULT MemoryDevice::Present() {
    if (state_->inScene) return ERR_INVALIDCALL;
    ++state_->presents;
    return S_OK;
}

HRESULT MemoryDevice::Clear(DWORD flags, Color color, float z, DWORD /*stencil*/) {
    constexpr DWORD known = CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL;
    if (flags == 0 || (flags & ~known) || !(z >= 0.0f && z <= 1.0f)) return ERR_INVALIDCALL;
    Image& image = state_->TargetImage();
    if (image.Locked()) return ERR_INVALIDCALL;
    if (flags & CLEAR_TARGET) {
        const Viewport& v = state_->viewport;
        image.Fill({static_cast<long>(v.X), static_cast<long>(v.Y), static_cast<long>(v.X + v.Width),
                    static_cast<long>(v.Y + v.Height)},
                   color);
    }
    return S_OK;
}

HRESULT MemoryDevice::SetViewport(const Viewport* viewport) {
    if (!viewport) return ERR_INVALIDCALL;
    const SurfaceDesc& d = state_->TargetImage().Desc();
    const Viewport& v = *viewport;
    if (v.Width == 0 || v.Height == 0 || std::uint64_t{v.X} + v.Width > d.width || std::uint64_t{v.Y} + v.Height > d.height ||
        !(v.MinZ >= 0.0f && v.MinZ <= v.MaxZ && v.MaxZ <= 1.0f))
        return ERR_INVALIDCALL;
    state_->viewport = v;
    return S_OK;
}

HRESULT MemoryDevice::GetViewport(Viewport* viewport) {
    if (!viewport) return ERR_INVALIDCALL;
    *viewport = state_->viewport;
    return S_OK;
}

// --- resources ---

HRESULT MemoryDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, Format format, Pool pool,
                                    Ref<Texture>* texture) {
    if (!texture || !ValidSize(width, height) || BytesPerPixel(format) == 0 || !ValidPool(pool)) return ERR_INVALIDCALL;
    if (usage & ~(USAGE_RENDERTARGET | USAGE_WRITEONLY | USAGE_DYNAMIC | USAGE_AUTOGENMIPMAP)) return ERR_INVALIDCALL;
    if ((usage & USAGE_RENDERTARGET) && pool != POOL_DEFAULT) return ERR_INVALIDCALL;
    if ((usage & USAGE_DYNAMIC) && pool == POOL_MANAGED) return ERR_INVALIDCALL;
    const UINT fullChain = FullChainLevels(width, height);
    if (levels > fullChain) return ERR_INVALIDCALL;
    if (usage & USAGE_AUTOGENMIPMAP) {
        // The lower levels are made by the device and never addressed by callers.
        if (levels > 1) return ERR_INVALIDCALL;
        levels = 1;
    } else if (levels == 0) {
        levels = fullChain;
    }
    const bool lockable = !(usage & USAGE_RENDERTARGET) && (pool != POOL_DEFAULT || (usage & USAGE_DYNAMIC));
    auto t = Ref<MemoryTexture>::Adopt(
        new MemoryTexture(Front(), state_->tag, SurfaceDesc{format, usage, pool, width, height}, levels, lockable));
    t->SetLabel(state_->Label("Texture"));
    *texture = std::move(t);
    return S_OK;
}

HRESULT MemoryDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, Pool pool, Ref<VertexBuffer>* buffer) {
    if (!buffer || length == 0 || !ValidPool(pool) || (fvf && length < FvfStride(fvf))) return ERR_INVALIDCALL;
    auto b = Ref<MemoryVertexBuffer>::Adopt(new MemoryVertexBuffer(Front(), state_->tag, length, usage, fvf, pool));
    b->SetLabel(state_->Label("VertexBuffer"));
    *buffer = std::move(b);
    return S_OK;
}

HRESULT MemoryDevice::CreateIndexBuffer(UINT length, DWORD usage, Format format, Pool pool, Ref<IndexBuffer>* buffer) {
    if (!buffer || length == 0 || !ValidPool(pool) || (format != FMT_INDEX16 && format != FMT_INDEX32))
        return ERR_INVALIDCALL;
    auto b = Ref<MemoryIndexBuffer>::Adopt(new MemoryIndexBuffer(Front(), state_->tag, length, usage, format, pool));
    b->SetLabel(state_->Label("IndexBuffer"));
    *buffer = std::move(b);
    return S_OK;
}

HRESULT MemoryDevice::CreateOffscreenPlainSurface(UINT width, UINT height, Format format, Pool pool,
                                                  Ref<Surface>* surface) {
    if (!surface || !ValidSize(width, height) || BytesPerPixel(format) == 0 || !ValidPool(pool) || pool == POOL_MANAGED)
        return ERR_INVALIDCALL;
    auto image = std::make_shared<Image>(SurfaceDesc{format, 0, pool, width, height}, true);
    auto s = Ref<MemorySurface>::Adopt(new MemorySurface(Front(), state_->tag, std::move(image), nullptr, nullptr));
    s->SetLabel(state_->Label("Surface"));
    *surface = std::move(s);
    return S_OK;
}

HRESULT MemoryDevice::CreateProgramFromFile(const char* path, ProgramKind kind, Ref<Program>* program) {
    if (!path || !program || (kind != ProgramKind::Vertex && kind != ProgramKind::Fragment)) return ERR_INVALIDCALL;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return E_FILE_NOT_FOUND;
    const auto size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    if (ec || size == 0) return E_FAIL;
    std::string source(size, '\0');
    std::ifstream in(path, std::ios::binary);
    if (!in.read(source.data(), static_cast<std::streamsize>(size))) return E_FAIL;
    auto p = Ref<MemoryProgram>::Adopt(new MemoryProgram(Front(), state_->tag, kind, path, memory::ScanUniforms(source)));
    p->SetLabel(state_->Label("Program"));
    *program = std::move(p);
    return S_OK;
}

// --- operations of device objects ---

HRESULT MemoryDevice::TextureGetLevelDesc(Texture* texture, UINT level, SurfaceDesc* desc) {
    auto* t = state_->Own<MemoryTexture>(texture);
    if (!t || !desc || level >= t->LevelCount()) return ERR_INVALIDCALL;
    *desc = t->LevelDescOf(level);
    return S_OK;
}

HRESULT MemoryDevice::TextureGetSurfaceLevel(Texture* texture, UINT level, Ref<Surface>* surface) {
    auto* t = state_->Own<MemoryTexture>(texture);
    if (!t || !surface || level >= t->LevelCount()) return ERR_INVALIDCALL;
    if (MemorySurface* existing = t->Slot(level)->surface) {
        *surface = Ref<Surface>::Share(existing);
        return S_OK;
    }
    auto s = Ref<MemorySurface>::Adopt(
        new MemorySurface(Front(), state_->tag, t->SharedLevel(level), t->Slot(level), Ref<Texture>::Share(t)));
    s->SetLabel(state_->Label("Surface"));
    *surface = std::move(s);
    return S_OK;
}

HRESULT MemoryDevice::TextureLockRect(Texture* texture, UINT level, LockedRect* locked, const Rect* rect, DWORD /*flags*/) {
    auto* t = state_->Own<MemoryTexture>(texture);
    if (!t || level >= t->LevelCount()) return ERR_INVALIDCALL;
    return t->Level(level).Lock(locked, rect);
}

HRESULT MemoryDevice::TextureUnlockRect(Texture* texture, UINT level) {
    auto* t = state_->Own<MemoryTexture>(texture);
    if (!t || level >= t->LevelCount()) return ERR_INVALIDCALL;
    return t->Level(level).Unlock();
}

HRESULT MemoryDevice::SurfaceLockRect(Surface* surface, LockedRect* locked, const Rect* rect, DWORD /*flags*/) {
    auto* s = state_->Own<MemorySurface>(surface);
    return s ? s->Pixels().Lock(locked, rect) : ERR_INVALIDCALL;
}

HRESULT MemoryDevice::SurfaceUnlockRect(Surface* surface) {
    auto* s = state_->Own<MemorySurface>(surface);
    return s ? s->Pixels().Unlock() : ERR_INVALIDCALL;
}

HRESULT MemoryDevice::VertexBufferLock(VertexBuffer* buffer, UINT offset, UINT size, void** data, DWORD /*flags*/) {
    auto* b = state_->Own<MemoryVertexBuffer>(buffer);
    return b ? b->bytes.Lock(offset, size, data) : ERR_INVALIDCALL;
}

HRESULT MemoryDevice::VertexBufferUnlock(VertexBuffer* buffer) {
    auto* b = state_->Own<MemoryVertexBuffer>(buffer);
    return b ? b->bytes.Unlock() : ERR_INVALIDCALL;
}

HRESULT MemoryDevice::IndexBufferLock(IndexBuffer* buffer, UINT offset, UINT size, void** data, DWORD /*flags*/) {
    auto* b = state_->Own<MemoryIndexBuffer>(buffer);
    return b ? b->bytes.Lock(offset, size, data) : ERR_INVALIDCALL;
}

HRESULT MemoryDevice::IndexBufferUnlock(IndexBuffer* buffer) {
    auto* b = state_->Own<MemoryIndexBuffer>(buffer);
    return b ? b->bytes.Unlock() : ERR_INVALIDCALL;
}

// --- render targets ---

HRESULT MemoryDevice::GetBackBuffer(Ref<Surface>* surface) {
    if (!surface) return ERR_INVALIDCALL;
    if (MemorySurface* existing = state_->backBufferSlot->surface) {
        *surface = Ref<Surface>::Share(existing);
        return S_OK;
    }
    auto s = Ref<MemorySurface>::Adopt(new MemorySurface(Front(), state_->tag, state_->backBuffer, state_->backBufferSlot, nullptr));
    s->SetLabel("BackBuffer");
    *surface = std::move(s);
    return S_OK;
}

HRESULT MemoryDevice::GetRenderTarget(DWORD index, Ref<Surface>* surface) {
    if (index != 0 || !surface) return ERR_INVALIDCALL;
    if (!state_->target) return GetBackBuffer(surface);
    *surface = Ref<Surface>::Share(state_->target.Get());
    return S_OK;
}

HRESULT MemoryDevice::SetRenderTarget(DWORD index, Surface* surface) {
    if (index != 0) return surface ? ERR_INVALIDCALL : S_OK;  // only one target; clearing the others is fine
    auto* s = state_->Own<MemorySurface>(surface);
    if (!s || !(s->Desc().usage & USAGE_RENDERTARGET)) return ERR_INVALIDCALL;
    state_->target = s->SharedPixels() == state_->backBuffer ? nullptr : Ref<MemorySurface>::Share(s);
    state_->viewport = FullViewport(s->Pixels());
    return S_OK;
}

HRESULT MemoryDevice::GetRenderTargetData(Surface* target, Surface* destination) {
    auto* from = state_->Own<MemorySurface>(target);
    auto* to = state_->Own<MemorySurface>(destination);
    if (!from || !to) return ERR_INVALIDCALL;
    const SurfaceDesc &s = from->Desc(), &d = to->Desc();
    if (!(s.usage & USAGE_RENDERTARGET) || d.pool != POOL_SYSTEMMEM || s.width != d.width || s.height != d.height ||
        s.format != d.format || from->Pixels().Locked() || to->Pixels().Locked())
        return ERR_INVALIDCALL;
    to->Pixels().CopyFrom(from->Pixels());
    return S_OK;
}

// --- fixed-function state ---

HRESULT MemoryDevice::SetRenderState(RenderState state, DWORD value) {
    if (state >= RenderStateCount) return ERR_INVALIDCALL;
    state_->states.render[state] = value;
    return S_OK;
}

HRESULT MemoryDevice::GetRenderState(RenderState state, DWORD* value) {
    if (state >= RenderStateCount || !value) return ERR_INVALIDCALL;
    *value = state_->states.render[state];
    return S_OK;
}

HRESULT MemoryDevice::SetTextureStageState(DWORD stage, TextureStageState type, DWORD value) {
    if (stage >= MaxTextureStages || type >= TextureStageStateCount) return ERR_INVALIDCALL;
    state_->states.stage[stage][type] = value;
    return S_OK;
}

HRESULT MemoryDevice::GetTextureStageState(DWORD stage, TextureStageState type, DWORD* value) {
    if (stage >= MaxTextureStages || type >= TextureStageStateCount || !value) return ERR_INVALIDCALL;
    *value = state_->states.stage[stage][type];
    return S_OK;
}

HRESULT MemoryDevice::SetSamplerState(DWORD sampler, SamplerState type, DWORD value) {
    if (sampler >= MaxTextureStages || type >= SamplerStateCount) return ERR_INVALIDCALL;
    state_->states.sampler[sampler][type] = value;
    return S_OK;
}

HRESULT MemoryDevice::SetTexture(DWORD stage, BaseTexture* texture) {
    if (stage >= MaxTextureStages) return ERR_INVALIDCALL;
    auto* t = state_->Own<MemoryTexture>(texture);
    if (texture && !t) return ERR_INVALIDCALL;
    state_->textures[stage] = Ref<MemoryTexture>::Share(t);
    return S_OK;
}

HRESULT MemoryDevice::SetTransform(TransformType type, const Matrix* matrix) {
    if (!matrix || !ValidTransform(type)) return ERR_INVALIDCALL;
    state_->transforms[type] = *matrix;
    return S_OK;
}

HRESULT MemoryDevice::GetTransform(TransformType type, Matrix* matrix) {
    if (!matrix || !ValidTransform(type)) return ERR_INVALIDCALL;
    *matrix = TransformValue(type);
    return S_OK;
}

HRESULT MemoryDevice::SetLight(DWORD index, const Light* light) {
    if (!light || light->Type < LIGHT_POINT || light->Type > LIGHT_DIRECTIONAL) return ERR_INVALIDCALL;
    state_->lights[index] = *light;
    return S_OK;
}

HRESULT MemoryDevice::LightEnable(DWORD index, BOOL enable) {
    if (!state_->lights.contains(index)) {
        // Enabling a light never set turns on a white directional light shining along +z.
        Light light;
        light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        light.Direction = {0.0f, 0.0f, 1.0f};
        state_->lights[index] = light;
    }
    if (enable)
        state_->enabledLights.insert(index);
    else
        state_->enabledLights.erase(index);
    return S_OK;
}

HRESULT MemoryDevice::SetMaterial(const Material* material) {
    if (!material) return ERR_INVALIDCALL;
    state_->material = *material;
    return S_OK;
}

// --- geometry ---

HRESULT MemoryDevice::SetFVF(DWORD fvf) {
    state_->fvf = fvf;
    return S_OK;
}

HRESULT MemoryDevice::SetStreamSource(UINT stream, VertexBuffer* buffer, UINT offset, UINT stride) {
    if (stream >= kMaxStreams) return ERR_INVALIDCALL;
    auto* b = state_->Own<MemoryVertexBuffer>(buffer);
    if (buffer && (!b || offset >= b->Length())) return ERR_INVALIDCALL;
    state_->streams[stream] = {Ref<MemoryVertexBuffer>::Share(b), b ? offset : 0, b ? stride : 0};
    return S_OK;
}

HRESULT MemoryDevice::SetIndices(IndexBuffer* buffer) {
    auto* b = state_->Own<MemoryIndexBuffer>(buffer);
    if (buffer && !b) return ERR_INVALIDCALL;
    state_->indices = Ref<MemoryIndexBuffer>::Share(b);
    return S_OK;
}

HRESULT MemoryDevice::DrawPrimitive(PrimitiveType type, UINT startVertex, UINT primitiveCount) {
    if (HRESULT hr = state_->CheckDraw(type, primitiveCount); Failed(hr)) return hr;
    return state_->CheckVertices(startVertex, VertexCount(type, primitiveCount));
}

HRESULT MemoryDevice::DrawIndexedPrimitive(PrimitiveType type, int baseVertex, UINT minIndex, UINT numVertices,
                                           UINT startIndex, UINT primitiveCount) {
    if (HRESULT hr = state_->CheckDraw(type, primitiveCount); Failed(hr)) return hr;
    const MemoryIndexBuffer* ib = state_->indices.Get();
    if (!ib || ib->bytes.Locked() || numVertices == 0) return ERR_INVALIDCALL;
    const std::uint64_t count = VertexCount(type, primitiveCount);
    if ((startIndex + count) * ib->IndexSize() > ib->Length()) return ERR_INVALIDCALL;
    const std::int64_t first = std::int64_t{baseVertex} + minIndex;
    if (first < 0) return ERR_INVALIDCALL;
    if (HRESULT hr = state_->CheckVertices(static_cast<std::uint64_t>(first), numVertices); Failed(hr)) return hr;
    // Every index must fall in the vertex range the caller announced.
    for (std::uint64_t i = startIndex; i < startIndex + count; ++i) {
        const UINT index = ib->IndexAt(static_cast<UINT>(i));
        if (index < minIndex || index - minIndex >= numVertices) return ERR_INVALIDCALL;
    }
    return S_OK;
}

HRESULT MemoryDevice::DrawPrimitiveUP(PrimitiveType type, UINT primitiveCount, const void* vertices, UINT stride) {
    if (HRESULT hr = state_->CheckDraw(type, primitiveCount); Failed(hr)) return hr;
    if (!vertices || stride == 0 || stride < FvfStride(state_->fvf)) return ERR_INVALIDCALL;
    // Drawing from user memory leaves stream 0 unbound, so a later draw must bind it again.
    state_->streams[0] = {};
    return S_OK;
}

// --- programs ---

HRESULT MemoryDevice::SetVertexProgram(Program* program) {
    auto* p = state_->Own<MemoryProgram>(program);
    if (program && (!p || p->Kind() != ProgramKind::Vertex)) return ERR_INVALIDCALL;
    state_->vertexProgram = Ref<MemoryProgram>::Share(p);
    return S_OK;
}

HRESULT MemoryDevice::SetFragmentProgram(Program* program) {
    auto* p = state_->Own<MemoryProgram>(program);
    if (program && (!p || p->Kind() != ProgramKind::Fragment)) return ERR_INVALIDCALL;
    state_->fragmentProgram = Ref<MemoryProgram>::Share(p);
    return S_OK;
}

HRESULT MemoryDevice::SetProgramFloats(ProgramParam param, std::span<const float> values) {
    if (!param.Valid()) return S_OK;
    ParamState* p = state_->ParamOf(param);
    if (!p || values.empty() || memory::IsSamplerType(p->decl.type)) return ERR_INVALIDCALL;
    if (const auto per = memory::FloatsPerElement(p->decl.type);
        per && (values.size() % *per != 0 || values.size() > std::size_t{*per} * p->decl.arraySize))
        return ERR_INVALIDCALL;
    p->floats.assign(values.begin(), values.end());
    return S_OK;
}

HRESULT MemoryDevice::SetProgramTexture(ProgramParam param, BaseTexture* texture) {
    if (!param.Valid()) return S_OK;
    ParamState* p = state_->ParamOf(param);
    auto* t = state_->Own<MemoryTexture>(texture);
    if (!p || !memory::IsSamplerType(p->decl.type) || (texture && !t)) return ERR_INVALIDCALL;
    p->texture = Ref<BaseTexture>::Share(t);
    return S_OK;
}

HRESULT MemoryDevice::SetProgramSamplerState(ProgramParam param, SamplerState type, DWORD value) {
    if (!param.Valid()) return S_OK;
    ParamState* p = state_->ParamOf(param);
    if (!p || !memory::IsSamplerType(p->decl.type) || type >= SamplerStateCount) return ERR_INVALIDCALL;
    p->sampler[type] = value;
    return S_OK;
}

// --- state read-back ---

DWORD MemoryDevice::RenderStateValue(RenderState state) const {
    return state < RenderStateCount ? state_->states.render[state] : 0;
}

DWORD MemoryDevice::TextureStageValue(DWORD stage, TextureStageState type) const {
    return stage < MaxTextureStages && type < TextureStageStateCount ? state_->states.stage[stage][type] : 0;
}

DWORD MemoryDevice::SamplerValue(DWORD sampler, SamplerState type) const {
    return sampler < MaxTextureStages && type < SamplerStateCount ? state_->states.sampler[sampler][type] : 0;
}

BaseTexture* MemoryDevice::TextureAt(DWORD stage) const {
    return stage < MaxTextureStages ? state_->textures[stage].Get() : nullptr;
}

const Matrix& MemoryDevice::TransformValue(TransformType type) const {
    static const Matrix identity(1.0f);
    const auto it = state_->transforms.find(type);
    return it != state_->transforms.end() ? it->second : identity;
}

Program* MemoryDevice::VertexProgram() const { return state_->vertexProgram.Get(); }
Program* MemoryDevice::FragmentProgram() const { return state_->fragmentProgram.Get(); }
bool MemoryDevice::InScene() const { return state_->inScene; }

const Light* MemoryDevice::LightValue(DWORD index) const {
    const auto it = state_->lights.find(index);
    return it != state_->lights.end() ? &it->second : nullptr;
}

bool MemoryDevice::LightEnabled(DWORD index) const { return state_->enabledLights.contains(index); }
const Material& MemoryDevice::MaterialValue() const { return state_->material; }
DWORD MemoryDevice::FvfValue() const { return state_->fvf; }

MemoryDevice::StreamBinding MemoryDevice::StreamValue(UINT stream) const {
    if (stream >= kMaxStreams) return {};
    const auto& s = state_->streams[stream];
    return {s.buffer.Get(), s.offset, s.stride};
}

IndexBuffer* MemoryDevice::IndicesValue() const { return state_->indices.Get(); }
bool MemoryDevice::RenderingToBackBuffer() const { return !state_->target; }
UINT MemoryDevice::PresentCount() const { return state_->presents; }

const std::vector<float>* MemoryDevice::ProgramFloatsValue(const Program* program, std::string_view name) const {
    const ParamState* p = state_->ParamNamed(program, name);
    return p && !p->floats.empty() ? &p->floats : nullptr;
}

BaseTexture* MemoryDevice::ProgramTextureValue(const Program* program, std::string_view name) const {
    const ParamState* p = state_->ParamNamed(program, name);
    return p ? p->texture.Get() : nullptr;
}

DWORD MemoryDevice::ProgramSamplerValue(const Program* program, std::string_view name, SamplerState type) const {
    const ParamState* p = state_->ParamNamed(program, name);
    if (type >= SamplerStateCount) return 0;
    return p ? p->sampler[type] : DefaultStateBlock().sampler[0][type];
}

size_t MemoryDevice::LiveObjectCount() const { return state_->tag->live; }

}  // namespace gfx
