// Programs: loading, binding, parameters (checked by the front: handles are ours and in range).
#include "gl_device_impl.h"

namespace gfx::gl {

// `entry` names the file's main function; its parameters are the program's uniforms.
HRESULT GlDeviceImpl::DoCreateProgramFromFile(const char* path, const char* entry, ProgramKind kind, Ref<Program>* program) {
    // LoadProgram fills `storage`; on failure its result is passed straight back, and no program
    // object is made or labelled.
    std::shared_ptr<ProgramStorage> storage;
    if (HRESULT hr = LoadProgram(context_, path, entry, kind, &storage); Failed(hr)) return hr;
    auto made = Ref<Program>::Adopt(new GlProgram(Front(), kind, path, std::move(storage)));
    Label(made.Get(), "Program");
    *program = std::move(made);
    return S_OK;
}

HRESULT GlDeviceImpl::DoSetVertexProgram(Program* program) {
    // Only the shared storage is kept, so a bound program's storage stays alive here even after
    // the caller releases the program object.
    vertexProgram_ = program ? static_cast<GlProgram*>(program)->Storage() : nullptr;
    return S_OK;
}

HRESULT GlDeviceImpl::DoSetFragmentProgram(Program* program) {
    fragmentProgram_ = program ? static_cast<GlProgram*>(program)->Storage() : nullptr;
    return S_OK;
}

HRESULT GlDeviceImpl::DoSetProgramFloats(ProgramParam param, std::span<const float> values) {
    auto& storage = *static_cast<GlProgram*>(param.program)->Storage();
    // `param.index` picks the entry in that program's own parameter list; the front has already
    // checked that it is in range.
    return SetParameterFloats(storage, storage.params[static_cast<size_t>(param.index)], values);
}

HRESULT GlDeviceImpl::DoSetProgramTexture(ProgramParam param, BaseTexture* texture) {
    auto& p = static_cast<GlProgram*>(param.program)->Storage()->params[static_cast<size_t>(param.index)];
    // The texture storage is only recorded on the parameter here; this method binds nothing in GL.
    p.texture = texture ? StorageOf(texture) : nullptr;
    return S_OK;
}

HRESULT GlDeviceImpl::DoSetProgramSamplerState(ProgramParam param, SamplerState type, DWORD value) {
    auto& p = static_cast<GlProgram*>(param.program)->Storage()->params[static_cast<size_t>(param.index)];
    // The parameter keeps its own state table, and the whole table is written to its sampler
    // object at once, so the sampler always matches the table.
    p.samplerStates[type] = value;
    ApplySamplerStates(p.sampler.Get(), p.samplerStates);
    return S_OK;
}

}  // namespace gfx::gl
