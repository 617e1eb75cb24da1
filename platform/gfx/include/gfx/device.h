// The rendering device: the operations of device_ops.h, Direct3D 9 in shape.
//
// Conventions every backend keeps, so no caller thinks about the graphics library:
// - Matrices are row-vector matrices (a point p becomes p x M; A x B applies A first),
//   stored as sixteen floats row by row; gfx/math.h builds them. Projections are
//   left-handed unless named otherwise and map depth to 0..1.
// - Render-target row 0 is the top of the picture, and texture row 0 is sampled at v = 0;
//   a quad drawn into a target and sampled back shows the same way up.
// - Colours are 0xAARRGGBB; an A8R8G8B8 pixel in memory is the bytes blue, green, red, alpha.
// - A lock hands out `Pitch` bytes per row, which may be more than the row needs.
// - Program matrices (SetProgramFloats with 16 values, or SetProgramMatrix) are given row
//   by row and read by the program as `M * v` with v a column, as a Cg program reads them.
// - Device state starts as state_defaults.h and device_state.h give it.
// - Every backend stands behind the same checks (checked_device.h): the devices accept and
//   refuse the same calls with the same codes.
// - Threads: a device is used on the thread that made it (the render thread), with one
//   exception for media sources. From its own thread, a source may make a texture that is
//   managed, in system memory or dynamic (CreateTexture), read its level descriptions
//   (TextureGetLevelDesc), lock and unlock its levels (TextureLockRect, TextureUnlockRect)
//   and release it, while the render thread draws. The caller holds a lock of its own
//   around a level's lock, writes and unlock; what it wrote shows the next time the texture
//   is drawn. Nothing else (no other operation, object or state) may be used off the render
//   thread, and a recording device in front records from one thread only.
#pragma once

#include "gfx/device_ops.h"
#include "gfx/device_state.h"
#include "gfx/math.h"
#include "gfx/resources.h"
#include "gfx/types.h"

namespace gfx {

class Device {
public:
    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    virtual ~Device() = default;

#define GFX_DECLARE_PURE(name, params, args) virtual HRESULT name params = 0;
    GFX_DEVICE_OPS(GFX_DECLARE_PURE)
#undef GFX_DECLARE_PURE

    // The device that objects made here forward their operations to: this one, unless a
    // wrapper (the recording device) stands in front of it.
    Device* Front() { return front_ ? front_ : this; }
    void SetFront(Device* front) { front_ = front; }

    // Helpers over the operations above.
    HRESULT SetProgramMatrix(ProgramParam p, const Matrix& m) { return SetProgramFloats(p, std::span<const float>(&m[0][0], 16)); }
    HRESULT SetProgramFloat(ProgramParam p, float v) { return SetProgramFloats(p, std::span<const float>(&v, 1)); }
    HRESULT SetProgramFloat4(ProgramParam p, float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        return SetProgramFloats(p, v);
    }
    // Register `reg` = (x, y, z, w).
    HRESULT SetVertexConstant(UINT reg, float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        return SetVertexConstants(reg, v, 1);
    }
    // Registers reg .. reg + 3 = the rows of the transpose of m, so a program that takes
    // dot products of a row vector with them computes v x m.
    HRESULT SetVertexConstantsTransposed(UINT reg, const Matrix& m) {
        const Matrix t = MatrixTranspose(m);
        return SetVertexConstants(reg, &t[0][0], 4);
    }
    HRESULT CreateProgramFromFile(const char* path, ProgramKind kind, Ref<Program>* program) {
        return CreateProgramFromFile(path, nullptr, kind, program);
    }
    HRESULT BindProgram(Program* p) {
        if (!p) return E_POINTER;
        return p->Kind() == ProgramKind::Vertex ? SetVertexProgram(p) : SetFragmentProgram(p);
    }

private:
    Device* front_ = nullptr;
};

// Operations of device objects forward to the device that made them.
inline HRESULT Surface::LockRect(LockedRect* l, const Rect* r, DWORD f) { return GetDevice()->SurfaceLockRect(this, l, r, f); }
inline HRESULT Surface::UnlockRect() { return GetDevice()->SurfaceUnlockRect(this); }
inline HRESULT Texture::GetLevelDesc(UINT level, SurfaceDesc* d) { return GetDevice()->TextureGetLevelDesc(this, level, d); }
inline HRESULT Texture::GetSurfaceLevel(UINT level, Ref<Surface>* s) {
    return GetDevice()->TextureGetSurfaceLevel(this, level, s);
}
inline HRESULT Texture::LockRect(UINT level, LockedRect* l, const Rect* r, DWORD f) {
    return GetDevice()->TextureLockRect(this, level, l, r, f);
}
inline HRESULT Texture::UnlockRect(UINT level) { return GetDevice()->TextureUnlockRect(this, level); }
inline HRESULT CubeTexture::GetLevelDesc(UINT level, SurfaceDesc* d) {
    if (!d || level >= LevelCount()) return ERR_INVALIDCALL;
    *d = LevelDescOf(level);
    return S_OK;
}
inline HRESULT CubeTexture::LockRect(CubeFace face, UINT level, LockedRect* l, const Rect* r, DWORD f) {
    return GetDevice()->CubeTextureLockRect(this, face, level, l, r, f);
}
inline HRESULT CubeTexture::UnlockRect(CubeFace face, UINT level) { return GetDevice()->CubeTextureUnlockRect(this, face, level); }
inline HRESULT VertexBuffer::Lock(UINT o, UINT s, void** d, DWORD f) { return GetDevice()->VertexBufferLock(this, o, s, d, f); }
inline HRESULT VertexBuffer::Unlock() { return GetDevice()->VertexBufferUnlock(this); }
inline HRESULT IndexBuffer::Lock(UINT o, UINT s, void** d, DWORD f) { return GetDevice()->IndexBufferLock(this, o, s, d, f); }
inline HRESULT IndexBuffer::Unlock() { return GetDevice()->IndexBufferUnlock(this); }

}  // namespace gfx

// Declares every operation of the list as an override, for a backend's class body.
#define GFX_DECLARE_OVERRIDE(name, params, args) HRESULT name params override;
