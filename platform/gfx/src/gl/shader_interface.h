// What every GLSL program of this backend shares: the attribute locations, the fixed
// varyings that play the part of the old output registers (so a fixed-function stage and a
// program stage can be mixed), and the block of fixed-function values.
#pragma once

#include <array>
#include <string>

#include <glm/glm.hpp>

#include "gfx/resources.h"
#include "gl_object.h"

namespace gfx::gl {

// Vertex attribute locations, one per vertex-format field.
constexpr GLuint AttribPosition = 0;
constexpr GLuint AttribNormal = 1;
constexpr GLuint AttribPointSize = 2;
constexpr GLuint AttribDiffuse = 3;
constexpr GLuint AttribSpecular = 4;
constexpr GLuint AttribTexCoord0 = 5;

// Uniform-buffer binding of FixedUniforms.
constexpr GLuint FixedUniformBinding = 0;

// Texture units: fixed-function stages use 0..7, fragment programs 8..23, vertex programs 24..27.
constexpr GLuint FragmentProgramFirstUnit = 8;
constexpr GLuint FragmentProgramUnits = 16;
constexpr GLuint VertexProgramFirstUnit = 24;
constexpr GLuint VertexProgramUnits = 4;

// The std140 block `gfx_ff` as C++ (every member a vec4 or mat4, so no padding). Matrices
// hold our matrices' bytes unchanged: GLSL reads them as columns, so `M * v` is v x M.
struct FixedUniforms {
    struct LightBlock {
        glm::vec4 diffuse, specular, ambient;
        glm::vec4 position;     // eye space, w = 1
        glm::vec4 direction;    // eye space, w = 0
        glm::vec4 attenuation;  // a0, a1, a2, range
        glm::vec4 spot;         // cos(theta / 2), cos(phi / 2), falloff, 0
    };
    glm::mat4 world{1}, view{1}, proj{1};
    glm::mat4 normalMatrix{1};  // inverse transpose of view x world, for normals
    std::array<glm::mat4, 8> texMatrix{};
    glm::vec4 viewport{};  // x, y, width, height in pixels
    glm::vec4 textureFactor{}, ambient{}, fogColor{};
    glm::vec4 fogParams{};  // start, end, density, 0
    glm::vec4 matDiffuse{}, matAmbient{}, matSpecular{}, matEmissive{};
    glm::vec4 misc{};  // material power, point size, alpha reference (0..255), alpha function (0 = no test)
    std::array<LightBlock, 8> lights{};
};
static_assert(sizeof(FixedUniforms) == 12 * 64 + 10 * 16 + 8 * 7 * 16, "FixedUniforms must match the std140 block");

// `#version`, attribute macros, the fixed varyings and `gfx_ff` for a stage.
std::string ProgramPrelude(ProgramKind kind);
// A user program's text inside the prelude and the wrapper main that gives the fixed
// varyings their defaults (vertex) or applies the alpha test (fragment). Line numbers in
// compiler messages are those of the user's file.
std::string WrapUserProgram(ProgramKind kind, std::string text);

// A separable program of one stage; empty with the info log in *log on failure.
ProgramObject CompileSeparable(ProgramKind kind, const std::string& source, std::string* log);

}  // namespace gfx::gl
