// Device objects: textures and their surfaces, vertex and index buffers, programs.
//
// Each object remembers the device that made it (the front device, so a recording device
// sees the calls made on its objects) and forwards its operations there; the operations
// themselves are device operations (device_ops.h), which keeps one list of everything a
// backend has to do.
#pragma once

#include <string>
#include <vector>

#include "gfx/ref.h"
#include "gfx/types.h"

namespace gfx {

class Device;

enum class ResourceType { Surface, Texture, CubeTexture, VertexBuffer, IndexBuffer, Program, VertexDeclaration };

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

// A texture of six square faces, each with the same chain of levels.
class CubeTexture : public BaseTexture {
public:
    // `desc` describes level 0 of a face (width = height = the edge length).
    CubeTexture(Device* device, const SurfaceDesc& desc, UINT levels)
        : BaseTexture(device, ResourceType::CubeTexture), desc_(desc), levels_(levels) {}
    UINT LevelCount() const override { return levels_; }
    const SurfaceDesc& Desc() const { return desc_; }

    HRESULT GetLevelDesc(UINT level, SurfaceDesc* desc);
    HRESULT LockRect(CubeFace face, UINT level, LockedRect* locked, const Rect* rect, DWORD flags);
    HRESULT UnlockRect(CubeFace face, UINT level);

    SurfaceDesc LevelDescOf(UINT level) const {
        SurfaceDesc d = desc_;
        d.width = d.height = d.width >> level ? d.width >> level : 1;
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
    // Between a Lock and its Unlock (locks nest; the device's checks count them, and draws
    // refuse a locked buffer).
    bool Locked() const { return locks_ > 0; }

private:
    friend class CheckedDevice;
    UINT length_;
    DWORD usage_;
    DWORD fvf_;
    Pool pool_;
    UINT locks_ = 0;
};

class IndexBuffer : public Resource {
public:
    IndexBuffer(Device* device, UINT length, DWORD usage, Format format, Pool pool)
        : Resource(device, ResourceType::IndexBuffer), length_(length), usage_(usage), format_(format), pool_(pool) {}
    UINT Length() const { return length_; }
    DWORD Usage() const { return usage_; }
    Format IndexFormat() const { return format_; }
    UINT IndexSize() const { return format_ == FMT_INDEX32 ? 4 : 2; }
    UINT IndexCount() const { return length_ / IndexSize(); }
    Pool GetPool() const { return pool_; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    // The smallest and largest of indices first .. first + count - 1 as last unlocked;
    // false when they are not all in the buffer or count is 0. Draw checks read it.
    virtual bool IndexRange(UINT first, UINT count, UINT* lowest, UINT* highest) const = 0;
    bool Locked() const { return locks_ > 0; }

private:
    friend class CheckedDevice;
    UINT locks_ = 0;
    UINT length_;
    DWORD usage_;
    Format format_;
    Pool pool_;
};

// The fields of the vertices a draw reads, over one or more streams (see VertexElement).
class VertexDeclaration : public Resource {
public:
    // `elements` without the end marker, as checked by the device.
    VertexDeclaration(Device* device, std::vector<VertexElement> elements)
        : Resource(device, ResourceType::VertexDeclaration), elements_(std::move(elements)) {}
    const std::vector<VertexElement>& Elements() const { return elements_; }
    // Bytes a vertex of `stream` needs: the end of its last element; 0 for a stream the
    // declaration does not read.
    UINT StreamSize(UINT stream) const {
        UINT size = 0;
        for (const VertexElement& e : elements_)
            if (e.Stream == stream && e.Offset + DeclTypeSize(e.Type) > size) size = e.Offset + DeclTypeSize(e.Type);
        return size;
    }

private:
    std::vector<VertexElement> elements_;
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

    // What a parameter takes: floats per element and elements (float 1, vec4 4, mat4 16,
    // arrays several elements), or a texture: a cube texture for a cube sampler, a 2D
    // texture for any other. False for an index the program does not have.
    struct ParamInfo {
        UINT floatsPerElement = 0;
        UINT elements = 1;
        bool sampler = false;
        bool cube = false;  // a sampler of cube textures (samplerCube)
    };
    virtual bool ParameterInfo(int index, ParamInfo* info) const = 0;

private:
    ProgramKind kind_;
    std::string path_;
};

}  // namespace gfx
