/*
 * Loads a one-stage GLSL program file, compiles it and exposes its active uniforms as named
 * parameters. LoadProgram reads the file and expands its includes. It checks that the entry
 * function exists, gives a vertex program its input locations, and compiles a separable program
 * from the wrapped text. CollectParameters then records each plain uniform and gives every sampler
 * a texture unit and a sampler object of its own. SetParameterFloats writes values through the
 * program object, so the program need not be bound, and GlProgram looks parameters up by name or
 * by index into the same params vector.
 */
#include "gl_program.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/read_file.h"
#include "gfx/program_error.h"
#include "gfx/program_includes.h"
#include "gfx/state_defaults.h"
#include "shader_interface.h"

namespace gfx::gl {

namespace {

// rfind starting at position 0 can only match at index 0, so this tests the prefix without
// searching the rest of the string.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Only these sampler types receive a texture unit in CollectParameters; any other type is handled
// as a plain value.
bool IsSamplerType(GLenum type) {
    switch (type) {
    case GL_SAMPLER_1D:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_2D_RECT: return true;
    default: return false;
    }
}

// A matrix counts whole, so mat3 gives 9. The 0 marks types that SetParameterFloats refuses and
// that ParameterInfo reports as having no floats.
UINT FloatsPerElement(GLenum type) {
    switch (type) {
    case GL_FLOAT: return 1;
    case GL_FLOAT_VEC2: return 2;
    case GL_FLOAT_VEC3: return 3;
    case GL_FLOAT_VEC4: return 4;
    case GL_FLOAT_MAT2: return 4;
    case GL_FLOAT_MAT3: return 9;
    case GL_FLOAT_MAT4: return 16;
    default: return 0;
    }
}

// Active uniforms outside blocks, without our own gfx_ names; samplers get units.
HRESULT CollectParameters(ProgramStorage& p, const std::string& path) {
    const GLuint prog = p.program.Get();
    GLint count = 0;
    glGetProgramInterfaceiv(prog, GL_UNIFORM, GL_ACTIVE_RESOURCES, &count);
    // Vertex and fragment programs take units from separate ranges, so the samplers of both stages
    // can be bound together without sharing a unit.
    const GLuint firstUnit = p.kind == ProgramKind::Vertex ? VertexProgramFirstUnit : FragmentProgramFirstUnit;
    const GLuint maxUnits = p.kind == ProgramKind::Vertex ? VertexProgramUnits : FragmentProgramUnits;
    GLuint units = 0;
    // Every sampler starts from the states of default sampler 0.
    const SamplerStates defaults = DefaultFixedStates().sampler[0];
    for (GLint i = 0; i < count; ++i) {
        const GLenum props[] = {GL_NAME_LENGTH, GL_TYPE, GL_LOCATION, GL_BLOCK_INDEX, GL_ARRAY_SIZE};
        GLint v[5] = {};
        glGetProgramResourceiv(prog, GL_UNIFORM, static_cast<GLuint>(i), 5, props, 5, nullptr, v);
        // v[3] is the block index, and -1 means the uniform is outside any uniform block. v[0]
        // counts the terminating null, so a value of 1 or less is an empty name.
        if (v[3] != -1 || v[0] <= 1) continue;
        std::string name(static_cast<size_t>(v[0]), '\0');
        glGetProgramResourceName(prog, GL_UNIFORM, static_cast<GLuint>(i), v[0], nullptr, name.data());
        // The name is cut at the first null, because the reported length includes the terminator.
        name.resize(name.find('\0'));
        if (StartsWith(name, "gfx_") || StartsWith(name, "gl_")) continue;
        // An array reports its name as "lights[0]", and cutting the suffix lets GetParameter find
        // it as "lights".
        if (name.size() > 3 && name.ends_with("[0]")) name.resize(name.size() - 3);

        ProgramParameter param;
        param.name = name;
        param.type = static_cast<GLenum>(v[1]);
        param.location = v[2];
        // A non-array uniform reports size 1; the max keeps the count at least 1 in any case.
        param.arraySize = std::max(v[4], 1);
        param.isSampler = IsSamplerType(param.type);
        if (param.isSampler) {
            // Running out of this stage's range fails the whole load instead of spilling into the
            // other stage's units.
            if (units == maxUnits) {
                detail::ReportProgramError(path + ": more than " + std::to_string(maxUnits) + " samplers");
                return E_FAIL;
            }
            // units counts the samplers seen so far, so the third sampler of a fragment program
            // gets FragmentProgramFirstUnit + 2.
            param.unit = firstUnit + units++;
            param.sampler = MakeSampler();
            param.samplerStates = defaults;
            ApplySamplerStates(param.sampler.Get(), param.samplerStates);
            // The uniform is pointed at its unit once here and keeps it; binding later uses
            // param.unit and param.sampler.
            glProgramUniform1i(prog, param.location, static_cast<GLint>(param.unit));
        }
        p.params.push_back(std::move(param));
    }
    return S_OK;
}

}  // namespace

HRESULT LoadProgram(std::shared_ptr<Context> context, const char* path, const char* entry, ProgramKind kind,
                    std::shared_ptr<ProgramStorage>* out) {
    // Looked at first without opening it (a FIFO would wait for a writer), then read whole.
    const std::string why = files::why_not_a_data_file(path, kMaxProgramFileBytes, "program file");
    std::ifstream in;
    // why is empty only when the path passed the check; otherwise the stream stays closed and the
    // next branch reports the reason.
    if (why.empty()) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        detail::ReportProgramError(std::string("cannot open program file \"") + path + "\": " +
                                   (why.empty() ? "it does not open" : why));
        // Only the checker's "no such file" gives E_FILE_NOT_FOUND; every other failure, including
        // a failed open, gives E_FAIL.
        return why == "no such file" ? E_FILE_NOT_FOUND : E_FAIL;
    }
    std::ostringstream read;
    read << in.rdbuf();
    // expanded.files is kept so that line references in the compile log can be named by source
    // file later on.
    const detail::ExpandedProgram expanded = detail::ExpandIncludes(read.str(), path, kMaxProgramFileBytes);
    if (!expanded.ok()) {
        detail::ReportProgramError(expanded.error);
        return E_FAIL;
    }
    const std::string& text = expanded.text;
    const std::string main = entry ? entry : "main";
    const char* stage = kind == ProgramKind::Vertex ? "vertex" : "fragment";
    // The search runs on the expanded text, so the entry function may be defined in an included
    // file.
    if (!DefinesFunction(text, main)) {
        detail::ReportProgramError(std::string(path) + ": no function \"" + main + "\" for the " + stage + " program");
        return E_FAIL;
    }

    auto p = std::make_shared<ProgramStorage>();
    p->context = std::move(context);
    p->kind = kind;
    // A fragment program keeps the StandardLocations default for inputs.
    if (kind == ProgramKind::Vertex && !AssignInputLocations(text, &p->inputs)) {
        detail::ReportProgramError(std::string(path) + ": the vertex program reads more inputs than the " +
                                   std::to_string(AttribLocationCount) + " attribute locations");
        return E_FAIL;
    }
    std::string log;
    // A falsy program object means the compile failed, and log then holds the compiler output.
    p->program = CompileSeparable(kind, WrapUserProgram(kind, text, main, p->inputs), &log);
    if (!p->program) {
        detail::ReportProgramError(std::string(path) + ": " + stage + " program does not compile:\n" +
                                   detail::NameSources(log, expanded.files));
        return E_FAIL;
    }
    // On failure p is dropped and *out is left untouched.
    if (HRESULT hr = CollectParameters(*p, path); Failed(hr)) return hr;
    *out = std::move(p);
    return S_OK;
}

HRESULT SetParameterFloats(ProgramStorage& program, ProgramParameter& param, std::span<const float> values) {
    const auto components = static_cast<GLsizei>(FloatsPerElement(param.type));
    if (components == 0) return ERR_INVALIDCALL;
    // Only whole elements are sent, capped at the array size. A vec3[4] given 10 floats sends 3
    // elements (10 / 3), while 2 floats give 0 elements and the call is refused.
    const GLsizei elements = std::min(param.arraySize, static_cast<GLsizei>(values.size()) / components);
    if (elements == 0) return ERR_INVALIDCALL;
    const GLuint prog = program.program.Get();
    const GLint loc = param.location;
    const float* v = values.data();
    switch (param.type) {
    case GL_FLOAT: glProgramUniform1fv(prog, loc, elements, v); break;
    case GL_FLOAT_VEC2: glProgramUniform2fv(prog, loc, elements, v); break;
    case GL_FLOAT_VEC3: glProgramUniform3fv(prog, loc, elements, v); break;
    case GL_FLOAT_VEC4: glProgramUniform4fv(prog, loc, elements, v); break;
    // Given row by row and read as M * v: GL takes them as rows when asked to transpose.
    case GL_FLOAT_MAT2: glProgramUniformMatrix2fv(prog, loc, elements, GL_TRUE, v); break;
    case GL_FLOAT_MAT3: glProgramUniformMatrix3fv(prog, loc, elements, GL_TRUE, v); break;
    // Only GL_FLOAT_MAT4 reaches this point, since every type with 0 components returned earlier.
    default: glProgramUniformMatrix4fv(prog, loc, elements, GL_TRUE, v); break;
    }
    return S_OK;
}

bool GlProgram::ParameterInfo(int index, ParamInfo* info) const {
    const auto& params = storage_->params;
    if (index < 0 || static_cast<size_t>(index) >= params.size() || !info) return false;
    const ProgramParameter& p = params[static_cast<size_t>(index)];
    info->sampler = p.isSampler;
    info->cube = p.type == GL_SAMPLER_CUBE;
    // Samplers, and any type FloatsPerElement does not list, report 0 floats per element.
    info->floatsPerElement = p.isSampler ? 0 : FloatsPerElement(p.type);
    info->elements = static_cast<UINT>(p.arraySize);
    return true;
}

// Linear search that returns the first match; a null or unknown name gives index -1.
ProgramParam GlProgram::GetParameter(const char* name) {
    if (name) {
        const auto& params = storage_->params;
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i].name == name) return {this, static_cast<int>(i)};
    }
    return {this, -1};
}

const char* GlProgram::ParameterName(int index) const {
    const auto& params = storage_->params;
    if (index < 0 || static_cast<size_t>(index) >= params.size()) return nullptr;
    // The pointer stays valid only while the params vector is not changed.
    return params[static_cast<size_t>(index)].name.c_str();
}

}  // namespace gfx::gl
