// The objects of the memory device.
//
// Every object carries the tag of the device that made it; the device accepts only its own
// objects as arguments. The tag also counts the objects alive, for leak checks in tests.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "gfx/device.h"
#include "image.h"
#include "uniform_scan.h"

namespace gfx::memory {

// Objects may be made and released on another thread than the device's (textures, as
// gfx/device.h allows), so the count is atomic.
struct DeviceTag {
    std::atomic<size_t> live{0};
};

class Tagged {
public:
    explicit Tagged(std::shared_ptr<DeviceTag> tag) : tag_(std::move(tag)) { ++tag_->live; }
    Tagged(const Tagged&) = delete;
    Tagged& operator=(const Tagged&) = delete;
    ~Tagged() { --tag_->live; }
    const DeviceTag* Tag() const { return tag_.get(); }

private:
    std::shared_ptr<DeviceTag> tag_;
};

class MemorySurface;

// Where a texture level or the back buffer remembers the surface object handed out for it,
// so that asking twice gives the same object while anyone holds it. The surface clears
// the slot when it goes.
struct SurfaceSlot {
    MemorySurface* surface = nullptr;
};

class MemorySurface final : public Surface, public Tagged {
public:
    // `container` is the texture whose level this is (kept alive by the surface), or null.
    MemorySurface(Device* front, std::shared_ptr<DeviceTag> tag, std::shared_ptr<Image> image,
                  std::shared_ptr<SurfaceSlot> slot, Ref<Texture> container);
    Image& Pixels() const { return *image_; }
    const std::shared_ptr<Image>& SharedPixels() const { return image_; }

protected:
    ~MemorySurface() override;

private:
    std::shared_ptr<Image> image_;
    std::shared_ptr<SurfaceSlot> slot_;
    Ref<Texture> container_;
};

class MemoryTexture final : public Texture, public Tagged {
public:
    MemoryTexture(Device* front, std::shared_ptr<DeviceTag> tag, const SurfaceDesc& desc, UINT levels, bool lockable);
    Image& Level(UINT level) const { return *levels_[level]; }
    const std::shared_ptr<Image>& SharedLevel(UINT level) const { return levels_[level]; }
    const std::shared_ptr<SurfaceSlot>& Slot(UINT level) const { return slots_[level]; }

private:
    std::vector<std::shared_ptr<Image>> levels_;
    std::vector<std::shared_ptr<SurfaceSlot>> slots_;
};

class MemoryCubeTexture final : public CubeTexture, public Tagged {
public:
    MemoryCubeTexture(Device* front, std::shared_ptr<DeviceTag> tag, const SurfaceDesc& desc, UINT levels, bool lockable);
    Image& Level(CubeFace face, UINT level) const { return *faces_[face][level]; }

private:
    std::array<std::vector<std::unique_ptr<Image>>, CubeFaceCount> faces_;
};

class MemoryDeclaration final : public VertexDeclaration, public Tagged {
public:
    MemoryDeclaration(Device* front, std::shared_ptr<DeviceTag> tag, std::vector<VertexElement> elements)
        : VertexDeclaration(front, std::move(elements)), Tagged(std::move(tag)) {}
};

// The bytes of a vertex or index buffer.
class BufferBytes {
public:
    explicit BufferBytes(UINT length) : bytes_(length) {}
    // size 0 locks from offset to the end; ranges past the end are refused. Locks nest.
    // LOCK_DISCARD hands out a new store (at a new address) whose bytes are DiscardedByte,
    // not the old contents, so a caller that counts on what it wrote before is caught.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    bool Locked() const { return locks_ > 0; }
    const std::byte* Data() const { return bytes_.data(); }
    static constexpr std::byte DiscardedByte{0xCD};

private:
    std::vector<std::byte> bytes_;
    unsigned locks_ = 0;
};

class MemoryVertexBuffer final : public VertexBuffer, public Tagged {
public:
    MemoryVertexBuffer(Device* front, std::shared_ptr<DeviceTag> tag, UINT length, DWORD usage, DWORD fvf, Pool pool)
        : VertexBuffer(front, length, usage, fvf, pool), Tagged(std::move(tag)), bytes(length) {}
    BufferBytes bytes;
};

class MemoryIndexBuffer final : public IndexBuffer, public Tagged {
public:
    MemoryIndexBuffer(Device* front, std::shared_ptr<DeviceTag> tag, UINT length, DWORD usage, Format format, Pool pool)
        : IndexBuffer(front, length, usage, format, pool), Tagged(std::move(tag)), bytes(length) {}
    // The index at position i (which the caller has checked is inside the buffer).
    UINT IndexAt(UINT i) const;
    bool IndexRange(UINT first, UINT count, UINT* lowest, UINT* highest) const override;
    BufferBytes bytes;
};

// What the program remembers of one parameter.
struct ParamState {
    UniformDecl decl;
    std::vector<float> floats;  // empty until set
    Ref<BaseTexture> texture;
    std::array<DWORD, SamplerStateCount> sampler{};
};

class MemoryProgram final : public Program, public Tagged {
public:
    MemoryProgram(Device* front, std::shared_ptr<DeviceTag> tag, ProgramKind kind, std::string path,
                  std::vector<UniformDecl> uniforms);
    ProgramParam GetParameter(const char* name) override;
    const char* ParameterName(int index) const override;
    bool ParameterInfo(int index, ParamInfo* info) const override;

    // Null for an index the program does not have.
    ParamState* Param(int index);
    const ParamState* Find(std::string_view name) const;

private:
    std::vector<ParamState> params_;
};

}  // namespace gfx::memory
