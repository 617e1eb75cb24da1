// Device objects: textures and their surfaces, vertex and index buffers, programs.
//
// Each object remembers the device that made it (the front device, so a recording device
// sees the calls made on its objects) and forwards its operations there; the operations
// themselves are device operations (device_ops.h), which keeps one list of everything a
// backend has to do.
#pragma once

#include <string>

#include "gfx/ref.h"
#include "gfx/types.h"

namespace gfx {

class Device;

enum class ResourceType { Surface, Texture, CubeTexture, VertexBuffer, IndexBuffer, Program };

class Resource : public RefCounted {
public:
    Resource(Device* device, ResourceType type) : device_(device), type_(type) {}
    Device* GetDevice() const { return device_; }
    ResourceType Type() const { return type_; }
    // A short name for logs and recordings, such as "Texture#3".
    const std::string& Label() const { return label_; }
    void SetLabel(std::string label) { label_ = std::move(label); }

private:
    Device* device_;
    ResourceType type_;
    std::string label_;
};

// A 2D image: a texture level, the back buffer, or an off-screen surface.
class Surface : public Resource {
public:
    Surface(Device* device, const SurfaceDesc& desc) : Resource(device, ResourceType::Surface), desc_(desc) {}
    const SurfaceDesc& Desc() const { return desc_; }
    HRESULT GetDesc(SurfaceDesc* desc) const {
        if (!desc) return E_POINTER;
        *desc = desc_;
        return S_OK;
    }
    HRESULT LockRect(LockedRect* locked, const Rect* rect, DWORD flags);
    HRESULT UnlockRect();

private:
    SurfaceDesc desc_;
};

// Anything that can be set on a texture stage or a program sampler.
class BaseTexture : public Resource {
public:
    using Resource::Resource;
    virtual UINT LevelCount() const = 0;
};

class Texture : public BaseTexture {
public:
    // `desc` describes level 0; levels already holds the real count (0 asked = full chain).
    Texture(Device* device, const SurfaceDesc& desc, UINT levels)
        : BaseTexture(device, ResourceType::Texture), desc_(desc), levels_(levels) {}
    UINT LevelCount() const override { return levels_; }
    const SurfaceDesc& Desc() const { return desc_; }

    HRESULT GetLevelDesc(UINT level, SurfaceDesc* desc);
    HRESULT GetSurfaceLevel(UINT level, Ref<Surface>* surface);
    HRESULT LockRect(UINT level, LockedRect* locked, const Rect* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);

    // Size of a level: halved per level, never below 1.
    SurfaceDesc LevelDescOf(UINT level) const {
        SurfaceDesc d = desc_;
        d.width = d.width >> level ? d.width >> level : 1;
        d.height = d.height >> level ? d.height >> level : 1;
        return d;
    }

private:
    SurfaceDesc desc_;
    UINT levels_;
};

class VertexBuffer : public Resource {
public:
    VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, Pool pool)
        : Resource(device, ResourceType::VertexBuffer), length_(length), usage_(usage), fvf_(fvf), pool_(pool) {}
    UINT Length() const { return length_; }
    DWORD Usage() const { return usage_; }
    DWORD Fvf() const { return fvf_; }
    Pool GetPool() const { return pool_; }
    // size 0 locks from offset to the end.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

private:
    UINT length_;
    DWORD usage_;
    DWORD fvf_;
    Pool pool_;
};

class IndexBuffer : public Resource {
public:
    IndexBuffer(Device* device, UINT length, DWORD usage, Format format, Pool pool)
        : Resource(device, ResourceType::IndexBuffer), length_(length), usage_(usage), format_(format), pool_(pool) {}
    UINT Length() const { return length_; }
    Format IndexFormat() const { return format_; }
    UINT IndexSize() const { return format_ == FMT_INDEX32 ? 4 : 2; }
    Pool GetPool() const { return pool_; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

private:
    UINT length_;
    DWORD usage_;
    Format format_;
    Pool pool_;
};

enum class ProgramKind { Vertex, Fragment };

class Program;

// A named parameter of a program, as looked up by name. A name the program does not have
// gives an invalid handle; setting an invalid handle does nothing and succeeds, as the
// callers expect of parameters an optimising compiler removed.
struct ProgramParam {
    Program* program = nullptr;
    int index = -1;
    bool Valid() const { return program && index >= 0; }
};

// A vertex or fragment program compiled from a source file (GLSL here). Parameter values
// live in the program: they may be set while another program is bound and take effect
// whenever this one is drawn with.
class Program : public Resource {
public:
    Program(Device* device, ProgramKind kind, std::string path)
        : Resource(device, ResourceType::Program), kind_(kind), path_(std::move(path)) {}
    ProgramKind Kind() const { return kind_; }
    const std::string& Path() const { return path_; }

    virtual ProgramParam GetParameter(const char* name) = 0;
    virtual const char* ParameterName(int index) const = 0;

private:
    ProgramKind kind_;
    std::string path_;
};

}  // namespace gfx
