/*
 * Implements the memory device's resource objects. A surface records itself in a slot shared with
 * its texture level, so the same level can hand back one surface object while that surface lives,
 * and it clears the slot when destroyed. Textures allocate one image per level and, for 2D
 * textures, one empty slot beside it. Vertex and index buffers keep their bytes in a BufferBytes
 * whose lock count nests and whose discard lock swaps in a new store. Programs turn scanned
 * uniform declarations into per-parameter state that the look-up methods search by name or index.
 */
#include "memory_resources.h"

#include <cstring>

#include "gfx/state_defaults.h"

namespace gfx::memory {

MemorySurface::MemorySurface(Device* front, std::shared_ptr<DeviceTag> tag, std::shared_ptr<Image> image,
                             std::shared_ptr<SurfaceSlot> slot, Ref<Texture> container)
    : Surface(front, image->Desc()),
      Tagged(std::move(tag)),
      image_(std::move(image)),
      slot_(std::move(slot)),
      container_(std::move(container)) {
    // The slot holds only a raw pointer, so registering here does not keep the surface alive.
    if (slot_) slot_->surface = this;
}

MemorySurface::~MemorySurface() {
    // Clears the slot only if it still points here, so a surface registered later in the same slot
    // keeps its entry.
    if (slot_ && slot_->surface == this) slot_->surface = nullptr;
}

MemoryTexture::MemoryTexture(Device* front, std::shared_ptr<DeviceTag> tag, const SurfaceDesc& desc, UINT levels,
                             bool lockable)
    : Texture(front, desc, levels), Tagged(std::move(tag)) {
    // Levels and slots are pushed in step, so Level(i), SharedLevel(i) and Slot(i) all refer to
    // the same level; a levels count of 0 leaves both vectors empty.
    for (UINT i = 0; i < levels; ++i) {
        levels_.push_back(std::make_shared<Image>(LevelDescOf(i), lockable));
        slots_.push_back(std::make_shared<SurfaceSlot>());
    }
}

MemoryCubeTexture::MemoryCubeTexture(Device* front, std::shared_ptr<DeviceTag> tag, const SurfaceDesc& desc, UINT levels,
                                     bool lockable)
    : CubeTexture(front, desc, levels), Tagged(std::move(tag)) {
    // Each of the CubeFaceCount faces gets its own chain of `levels` images; no slots are made
    // here.
    for (auto& face : faces_)
        for (UINT i = 0; i < levels; ++i) face.push_back(std::make_unique<Image>(LevelDescOf(i), lockable));
}

HRESULT BufferBytes::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    // An offset equal to the size passes, and with size 0 gives a zero-length lock at the end. For
    // a 16-byte store, offset 4 with size 0 locks 12 bytes, while offset 8 with size 12 reaches
    // byte 20 and is refused.
    if (!data || offset > bytes_.size()) return ERR_INVALIDCALL;
    const size_t length = size ? size : bytes_.size() - offset;
    if (offset + length > bytes_.size()) return ERR_INVALIDCALL;
    // The store is replaced only when no lock is out, so a pointer already handed to an
    // outstanding lock keeps pointing into live bytes.
    if ((flags & LOCK_DISCARD) && locks_ == 0) {
        // Made before the old store goes, so its address differs.
        std::vector<std::byte> fresh(bytes_.size(), DiscardedByte);
        bytes_.swap(fresh);
    }
    // Each successful Lock adds one to the count and needs its own Unlock.
    ++locks_;
    *data = bytes_.data() + offset;
    return S_OK;
}

HRESULT BufferBytes::Unlock() {
    // Refused rather than decremented, so the unsigned count cannot wrap below zero.
    if (locks_ == 0) return ERR_INVALIDCALL;
    --locks_;
    return S_OK;
}

UINT MemoryIndexBuffer::IndexAt(UINT i) const {
    // An index size of 4 reads 32-bit indices, and any other size reads 16-bit ones. memcpy avoids
    // any alignment requirement and reads in host byte order; with 16-bit indices, i = 3 reads
    // bytes 6 and 7.
    if (IndexSize() == 4) {
        std::uint32_t v;
        std::memcpy(&v, bytes.Data() + static_cast<size_t>(i) * 4, 4);
        return v;
    }
    std::uint16_t v;
    std::memcpy(&v, bytes.Data() + static_cast<size_t>(i) * 2, 2);
    return v;
}

bool MemoryIndexBuffer::IndexRange(UINT first, UINT count, UINT* lowest, UINT* highest) const {
    // The sum is taken in 64 bits so that first = 0xFFFFFFFF with count 2 cannot wrap to 1 and
    // pass. The outputs are left untouched whenever the result is false.
    if (count == 0 || std::uint64_t{first} + count > IndexCount()) return false;
    UINT lo = IndexAt(first), hi = lo;
    // The loop cannot overflow because the range was checked against IndexCount(). Indices {5, 2,
    // 9} give lowest 2 and highest 9.
    for (UINT i = first + 1; i < first + count; ++i) {
        const UINT v = IndexAt(i);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    *lowest = lo;
    *highest = hi;
    return true;
}

MemoryProgram::MemoryProgram(Device* front, std::shared_ptr<DeviceTag> tag, ProgramKind kind, std::string path,
                             std::vector<UniformDecl> uniforms)
    : Program(front, kind, std::move(path)), Tagged(std::move(tag)) {
    // Every parameter, sampler or not, starts with a copy of the default states of sampler 0.
    const auto defaults = DefaultFixedStates().sampler[0];
    for (auto& u : uniforms) {
        ParamState p;
        p.decl = std::move(u);
        p.sampler = defaults;
        params_.push_back(std::move(p));
    }
}

ProgramParam MemoryProgram::GetParameter(const char* name) {
    // Exact name match, first hit wins; a null name or an unknown one returns an empty
    // ProgramParam.
    if (name)
        for (size_t i = 0; i < params_.size(); ++i)
            if (params_[i].decl.name == name) return {this, static_cast<int>(i)};
    return {};
}

const char* MemoryProgram::ParameterName(int index) const {
    return index >= 0 && static_cast<size_t>(index) < params_.size() ? params_[static_cast<size_t>(index)].decl.name.c_str()
                                                                     : nullptr;
}

bool MemoryProgram::ParameterInfo(int index, ParamInfo* info) const {
    if (index < 0 || static_cast<size_t>(index) >= params_.size() || !info) return false;
    const UniformDecl& decl = params_[static_cast<size_t>(index)].decl;
    info->sampler = IsSamplerType(decl.type);
    info->cube = IsCubeSamplerType(decl.type);
    // Samplers, and float types whose size FloatsPerElement does not know, both report 0.
    info->floatsPerElement = info->sampler ? 0 : FloatsPerElement(decl.type).value_or(0);
    info->elements = decl.arraySize;
    return true;
}

ParamState* MemoryProgram::Param(int index) {
    return index >= 0 && static_cast<size_t>(index) < params_.size() ? &params_[static_cast<size_t>(index)] : nullptr;
}

// Unlike GetParameter, this takes a string_view and returns the stored state itself rather than a
// handle.
const ParamState* MemoryProgram::Find(std::string_view name) const {
    for (const auto& p : params_)
        if (p.decl.name == name) return &p;
    return nullptr;
}

}  // namespace gfx::memory
