// Programs from GLSL files, standing in for Cg programs: named parameters are the active
// uniforms; their values, textures and sampler states live in the program and are used
// whenever it is bound.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gfx/device.h"
#include "gl_object.h"
#include "gl_resources.h"
#include "gl_translate.h"
#include "shader_interface.h"

namespace gfx::gl {

struct ProgramParameter {
    std::string name;
    GLenum type = 0;
    GLint location = -1;
    GLint arraySize = 1;
    bool isSampler = false;
    GLuint unit = 0;  // samplers: the texture unit given at link time
    SamplerObject sampler;
    SamplerStates samplerStates{};
    std::shared_ptr<TextureStorage> texture;
};

struct ProgramStorage {
    std::shared_ptr<Context> context;
    ProgramKind kind = ProgramKind::Vertex;
    ProgramObject program;
    std::vector<ProgramParameter> params;
    InputLocations inputs = StandardLocations();  // where a vertex program reads each input
};

// Reads, wraps and compiles a program file whose main function is `entry` (null: "main").
// A file that cannot be read gives E_FILE_NOT_FOUND; one without the entry function, with
// more vertex inputs than locations, or that does not compile gives E_FAIL. Each says why
// on stderr, naming the file.
HRESULT LoadProgram(std::shared_ptr<Context> context, const char* path, const char* entry, ProgramKind kind,
                    std::shared_ptr<ProgramStorage>* out);

// float, vec2..4, mat2..4 (given row by row) and arrays of them, in whole elements (the
// front has checked the count).
HRESULT SetParameterFloats(ProgramStorage& program, ProgramParameter& param, std::span<const float> values);

class GlProgram final : public Program {
public:
    GlProgram(Device* device, ProgramKind kind, std::string path, std::shared_ptr<ProgramStorage> storage)
        : Program(device, kind, std::move(path)), storage_(std::move(storage)) {}

    ProgramParam GetParameter(const char* name) override;
    const char* ParameterName(int index) const override;
    bool ParameterInfo(int index, ParamInfo* info) const override;
    const std::shared_ptr<ProgramStorage>& Storage() const { return storage_; }

private:
    std::shared_ptr<ProgramStorage> storage_;
};

}  // namespace gfx::gl
