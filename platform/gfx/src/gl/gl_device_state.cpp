// State setters: the front keeps the values; what GL needs at once is done here (sampler
// objects, the storage of bound objects), the rest is read at the next draw.
#include "gl_device_impl.h"

namespace gfx::gl {

namespace {

template <class Gl, class R>
Gl* Backend(R* r) {
    return static_cast<Gl*>(r);
}

}  // namespace

HRESULT GlDeviceImpl::DoSetRenderState(RenderState, DWORD) { return S_OK; }
HRESULT GlDeviceImpl::DoSetTextureStageState(DWORD, TextureStageState, DWORD) { return S_OK; }

HRESULT GlDeviceImpl::DoSetSamplerState(DWORD sampler, SamplerState type, DWORD value) {
    SamplerStates states = State().states.sampler[sampler];
    states[type] = value;
    ApplySamplerStates(stageSamplers_[sampler].Get(), states);
    return S_OK;
}

HRESULT GlDeviceImpl::DoSetTexture(DWORD stage, BaseTexture* texture) {
    stageTextures_[stage] = texture ? StorageOf(texture) : nullptr;
    return S_OK;
}

HRESULT GlDeviceImpl::DoSetTransform(TransformType, const Matrix*) { return S_OK; }
HRESULT GlDeviceImpl::DoSetLight(DWORD, const Light*) { return S_OK; }
HRESULT GlDeviceImpl::DoLightEnable(DWORD, BOOL) { return S_OK; }
HRESULT GlDeviceImpl::DoSetMaterial(const Material*) { return S_OK; }
HRESULT GlDeviceImpl::DoSetFVF(DWORD) { return S_OK; }
HRESULT GlDeviceImpl::DoSetVertexDeclaration(VertexDeclaration*) { return S_OK; }

HRESULT GlDeviceImpl::DoSetStreamSource(UINT stream, VertexBuffer* buffer, UINT, UINT) {
    streams_[stream] = buffer ? Backend<GlVertexBuffer>(buffer)->Storage() : nullptr;
    return S_OK;
}

HRESULT GlDeviceImpl::DoSetIndices(IndexBuffer* buffer) {
    indices_ = buffer ? Backend<GlIndexBuffer>(buffer)->Storage() : nullptr;
    return S_OK;
}

HRESULT GlDeviceImpl::DoSetVertexConstants(UINT, const float*, UINT) {
    registersDirty_ = true;
    return S_OK;
}

}  // namespace gfx::gl
