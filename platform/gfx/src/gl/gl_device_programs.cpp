// Programs: loading, binding, parameters.
#include "gl_device_impl.h"

namespace gfx::gl {

namespace {

// The parameter a handle names; null when the handle is not one of ours.
ProgramParameter* ParameterOf(ProgramParam param, ProgramStorage** storage) {
    auto* program = dynamic_cast<GlProgram*>(param.program);
    if (!program) return nullptr;
    auto& params = program->Storage()->params;
    if (param.index < 0 || static_cast<size_t>(param.index) >= params.size()) return nullptr;
    *storage = program->Storage().get();
    return &params[static_cast<size_t>(param.index)];
}

}  // namespace

HRESULT GlDeviceImpl::CreateProgramFromFile(const char* path, ProgramKind kind, Ref<Program>* program) {
    if (!path || !program) return ERR_INVALIDCALL;
    std::shared_ptr<ProgramStorage> storage;
    if (HRESULT hr = LoadProgram(context_, path, kind, &storage); Failed(hr)) return hr;
    auto made = Ref<Program>::Adopt(new GlProgram(Front(), kind, path, std::move(storage)));
    Label(made.Get(), "Program");
    *program = std::move(made);
    return S_OK;
}

HRESULT GlDeviceImpl::SetVertexProgram(Program* program) {
    if (!program) {
        vertexProgram_.reset();
        return S_OK;
    }
    auto* p = dynamic_cast<GlProgram*>(program);
    if (!p || p->Kind() != ProgramKind::Vertex || p->Storage()->context != context_) return ERR_INVALIDCALL;
    vertexProgram_ = p->Storage();
    return S_OK;
}

HRESULT GlDeviceImpl::SetFragmentProgram(Program* program) {
    if (!program) {
        fragmentProgram_.reset();
        return S_OK;
    }
    auto* p = dynamic_cast<GlProgram*>(program);
    if (!p || p->Kind() != ProgramKind::Fragment || p->Storage()->context != context_) return ERR_INVALIDCALL;
    fragmentProgram_ = p->Storage();
    return S_OK;
}

HRESULT GlDeviceImpl::SetProgramFloats(ProgramParam param, std::span<const float> values) {
    if (!param.Valid()) return S_OK;  // a parameter the compiler removed
    ProgramStorage* storage = nullptr;
    ProgramParameter* p = ParameterOf(param, &storage);
    if (!p) return ERR_INVALIDCALL;
    return SetParameterFloats(*storage, *p, values);
}

HRESULT GlDeviceImpl::SetProgramTexture(ProgramParam param, BaseTexture* texture) {
    if (!param.Valid()) return S_OK;
    ProgramStorage* storage = nullptr;
    ProgramParameter* p = ParameterOf(param, &storage);
    if (!p || p->type != GL_SAMPLER_2D) return ERR_INVALIDCALL;
    if (!texture) {
        p->texture.reset();
        return S_OK;
    }
    auto* t = dynamic_cast<GlTexture*>(texture);
    if (!t || t->Storage()->context != context_) return ERR_INVALIDCALL;
    p->texture = t->Storage();
    return S_OK;
}

HRESULT GlDeviceImpl::SetProgramSamplerState(ProgramParam param, SamplerState type, DWORD value) {
    if (!param.Valid()) return S_OK;
    ProgramStorage* storage = nullptr;
    ProgramParameter* p = ParameterOf(param, &storage);
    if (!p || !p->isSampler || type >= SamplerStateCount) return ERR_INVALIDCALL;
    p->samplerStates[type] = value;
    ApplySamplerStates(p->sampler.Get(), p->samplerStates);
    return S_OK;
}

}  // namespace gfx::gl
