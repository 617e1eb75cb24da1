// Render, stage and sampler states, textures, transforms, lights, material, vertex input.
#include "gl_device_impl.h"

namespace gfx::gl {

HRESULT GlDeviceImpl::SetRenderState(RenderState state, DWORD value) {
    if (state >= RenderStateCount) return ERR_INVALIDCALL;
    state_.render[state] = value;
    return S_OK;
}

HRESULT GlDeviceImpl::GetRenderState(RenderState state, DWORD* value) {
    if (state >= RenderStateCount || !value) return ERR_INVALIDCALL;
    *value = state_.render[state];
    return S_OK;
}

HRESULT GlDeviceImpl::SetTextureStageState(DWORD stage, TextureStageState type, DWORD value) {
    if (stage >= MaxTextureStages || type >= TextureStageStateCount) return ERR_INVALIDCALL;
    state_.stage[stage][type] = value;
    return S_OK;
}

HRESULT GlDeviceImpl::GetTextureStageState(DWORD stage, TextureStageState type, DWORD* value) {
    if (stage >= MaxTextureStages || type >= TextureStageStateCount || !value) return ERR_INVALIDCALL;
    *value = state_.stage[stage][type];
    return S_OK;
}

HRESULT GlDeviceImpl::SetSamplerState(DWORD sampler, SamplerState type, DWORD value) {
    if (sampler >= MaxTextureStages || type >= SamplerStateCount) return ERR_INVALIDCALL;
    state_.sampler[sampler][type] = value;
    ApplySamplerStates(stageSamplers_[sampler].Get(), state_.sampler[sampler]);
    return S_OK;
}

HRESULT GlDeviceImpl::SetTexture(DWORD stage, BaseTexture* texture) {
    if (stage >= MaxTextureStages) return ERR_INVALIDCALL;
    if (!texture) {
        stageTextures_[stage].reset();
        return S_OK;
    }
    auto* t = dynamic_cast<GlTexture*>(texture);
    if (!t || t->Storage()->context != context_) return ERR_INVALIDCALL;
    stageTextures_[stage] = t->Storage();
    return S_OK;
}

Matrix* GlDeviceImpl::TransformOf(TransformType type) {
    if (type >= TS_TEXTURE0 && type < TS_TEXTURE0 + MaxTextureStages) return &texTransforms_[type - TS_TEXTURE0];
    switch (type) {
    case TS_WORLD: return &world_;
    case TS_VIEW: return &view_;
    case TS_PROJECTION: return &proj_;
    default: return nullptr;
    }
}

HRESULT GlDeviceImpl::SetTransform(TransformType type, const Matrix* matrix) {
    Matrix* slot = TransformOf(type);
    if (!matrix || !slot) return ERR_INVALIDCALL;
    *slot = *matrix;
    return S_OK;
}

HRESULT GlDeviceImpl::GetTransform(TransformType type, Matrix* matrix) {
    Matrix* slot = TransformOf(type);
    if (!matrix || !slot) return ERR_INVALIDCALL;
    *matrix = *slot;
    return S_OK;
}

HRESULT GlDeviceImpl::SetLight(DWORD index, const Light* light) {
    if (index >= lights_.size() || !light || light->Type < LIGHT_POINT || light->Type > LIGHT_DIRECTIONAL) return ERR_INVALIDCALL;
    lights_[index] = *light;
    return S_OK;
}

HRESULT GlDeviceImpl::LightEnable(DWORD index, BOOL enable) {
    if (index >= lights_.size()) return ERR_INVALIDCALL;
    lightEnabled_[index] = enable != 0;
    return S_OK;
}

HRESULT GlDeviceImpl::SetMaterial(const Material* material) {
    if (!material) return ERR_INVALIDCALL;
    material_ = *material;
    return S_OK;
}

HRESULT GlDeviceImpl::SetFVF(DWORD fvf) {
    fvf_ = fvf;
    return S_OK;
}

HRESULT GlDeviceImpl::SetStreamSource(UINT stream, VertexBuffer* buffer, UINT offset, UINT stride) {
    if (stream != 0) return ERR_INVALIDCALL;
    if (!buffer) {
        stream_ = Stream{};
        return S_OK;
    }
    auto* b = dynamic_cast<GlVertexBuffer*>(buffer);
    if (!b || b->Storage()->context != context_) return ERR_INVALIDCALL;
    stream_ = Stream{b->Storage(), b->Length(), offset, stride};
    return S_OK;
}

HRESULT GlDeviceImpl::SetIndices(IndexBuffer* buffer) {
    if (!buffer) {
        indices_.reset();
        return S_OK;
    }
    auto* b = dynamic_cast<GlIndexBuffer*>(buffer);
    if (!b || b->Storage()->context != context_) return ERR_INVALIDCALL;
    indices_ = b->Storage();
    indexSize_ = b->IndexSize();
    return S_OK;
}

}  // namespace gfx::gl
