// The fixed-function stages written as GLSL for the state at hand, compiled once per
// distinct program text.
#pragma once

#include <array>
#include <cstdint>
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
    // Coordinates each vertex texture set holds: 2 in a vertex format, 1 to 4 in a declaration.
    std::array<std::uint8_t, 8> texCoordSize = {2, 2, 2, 2, 2, 2, 2, 2};
    bool fog = false;
    DWORD fogVertexMode = FOG_NONE;
    DWORD fogTableMode = FOG_NONE;
    struct Stage {
        DWORD colorOp = TOP_DISABLE, colorArg1 = TA_TEXTURE, colorArg2 = TA_CURRENT;
        DWORD alphaOp = TOP_DISABLE, alphaArg1 = TA_TEXTURE, alphaArg2 = TA_CURRENT;
        bool hasTexture = false;
        bool cube = false;  // the texture is a cube, sampled with the stage's first three coordinates
        bool operator==(const Stage&) const = default;
    };
    std::array<Stage, 8> stages{};
    bool pointSprite = false;  // points drawn with sprite coordinates
    // Fragments may be refused by their alpha. Without it the program has no discard, so the
    // renderer may test depth before shading (a discard anywhere stops it doing that).
    bool alphaTest = false;

    bool operator==(const FixedFunctionState&) const = default;
};

struct FixedFunctionStateHash {
    size_t operator()(const FixedFunctionState& s) const;
};

std::string FixedVertexSource(const FixedFunctionState& state);
std::string FixedFragmentSource(const FixedFunctionState& state);

// The generated programs, found by the state they stand for: a draw whose state was seen
// before costs a hash lookup, and the source is only generated for a state never seen.
// States that generate the same source share one program.
class FixedFunctionCache {
public:
    // The program for the state, compiled on first use; 0 (with the log on stderr) if the
    // generated code does not compile, which is a fault of the generator.
    GLuint Get(bool vertex, const FixedFunctionState& state);
    // Sources generated so far (vertex and fragment): what a state seen before never adds to.
    size_t SourcesGenerated() const { return sourcesGenerated_; }

private:
    GLuint Compile(bool vertex, const std::string& source);

    size_t sourcesGenerated_ = 0;
    std::unordered_map<FixedFunctionState, GLuint, FixedFunctionStateHash> vertexByState_, fragmentByState_;
    std::unordered_map<std::string, ProgramObject> programs_;
};

}  // namespace gfx::gl
