// The fixed-function stages written as GLSL for the state at hand, compiled once per
// distinct program text.
#pragma once

#include <array>
#include <string>
#include <unordered_map>

#include "gl_object.h"
#include "gfx/types.h"

namespace gfx::gl {

// The part of the device state that changes the generated code (values that only change
// numbers travel in FixedUniforms instead).
struct FixedFunctionState {
    DWORD fvf = 0;
    bool lighting = false;
    bool specularEnable = false;
    bool colorVertex = true;
    bool normalizeNormals = false;
    std::array<DWORD, 8> lightType{};  // 0 when the light is off
    std::array<DWORD, 8> texCoordIndex{};
    std::array<DWORD, 8> texTransformFlags{};
    bool fog = false;
    DWORD fogVertexMode = FOG_NONE;
    DWORD fogTableMode = FOG_NONE;
    struct Stage {
        DWORD colorOp = TOP_DISABLE, colorArg1 = TA_TEXTURE, colorArg2 = TA_CURRENT;
        DWORD alphaOp = TOP_DISABLE, alphaArg1 = TA_TEXTURE, alphaArg2 = TA_CURRENT;
        bool hasTexture = false;
    };
    std::array<Stage, 8> stages{};
    bool pointSprite = false;  // points drawn with sprite coordinates
};

std::string FixedVertexSource(const FixedFunctionState& state);
std::string FixedFragmentSource(const FixedFunctionState& state);

// Separable programs by source text.
class FixedFunctionCache {
public:
    // The program for the source, compiled on first use; 0 (with the log on stderr) if the
    // generated code does not compile, which is a fault of the generator.
    GLuint Get(bool vertex, const std::string& source);

private:
    std::unordered_map<std::string, ProgramObject> programs_;
};

}  // namespace gfx::gl
