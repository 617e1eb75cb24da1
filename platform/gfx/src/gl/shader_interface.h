// What every GLSL program of this backend shares: the attribute locations, the fixed
// varyings that play the part of the old output registers (so a fixed-function stage and a
// program stage can be mixed), and the block of fixed-function values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "gfx/resources.h"
#include "gl_object.h"

namespace gfx::gl {

// Vertex inputs, by what they hold. The fields a vertex format can hold come first, and
// their numbers are also their attribute locations in every program, fixed-function or
// not, so a vertex format feeds any program the same way.
constexpr GLuint AttribPosition = 0;
constexpr GLuint AttribNormal = 1;
constexpr GLuint AttribPointSize = 2;
constexpr GLuint AttribDiffuse = 3;
constexpr GLuint AttribSpecular = 4;
constexpr GLuint AttribTexCoord0 = 5;  // .. 12
constexpr GLuint StandardInputCount = 13;
// The further fields a vertex declaration can give. GL guarantees only 16 attribute
// locations, too few for one each, so a program gets locations for those it names (its
// GFX_POSITION1 .. GFX_BINORMAL macros) among the ones it leaves free.
constexpr GLuint AttribPosition1 = 13;  // .. 15
constexpr GLuint AttribNormal1 = 16;    // .. 18
constexpr GLuint AttribBlendWeight = 19;
constexpr GLuint AttribBlendIndices = 20;
constexpr GLuint AttribTangent = 21;
constexpr GLuint AttribBinormal = 22;
constexpr GLuint AttribCount = 23;
// Attribute locations the device needs from GL: the minimum OpenGL 4.5 guarantees.
constexpr GLuint AttribLocationCount = 16;

// The input a declaration element feeds, by its usage and usage index; -1 for one the
// device has no input for (the checks in front refuse those).
GLint DeclarationInput(std::uint8_t usage, std::uint8_t index);

// The attribute location of each input in a program, -1 where it has none.
using InputLocations = std::array<std::int8_t, AttribCount>;
// The fixed-function stage's: the standard inputs only.
const InputLocations& StandardLocations();
// Locations for a program whose text names the further inputs it reads by their macros;
// false when they do not fit in AttribLocationCount locations.
bool AssignInputLocations(std::string_view text, InputLocations* locations);

// Uniform-buffer binding of FixedUniforms.
constexpr GLuint FixedUniformBinding = 0;
// Uniform-buffer binding of the vertex-program constant registers, `c[0]` .. `c[95]`.
constexpr GLuint RegisterBinding = 1;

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

// `#version`, the standard inputs' macros, the fixed varyings, `gfx_ff` and, for vertex
// programs, the constant registers `c[]`.
std::string ProgramPrelude(ProgramKind kind);
// A user program's text inside the prelude and the wrapper main that gives the fixed
// varyings their defaults (vertex) or applies the alpha test (fragment). Line numbers in
// compiler messages are those of the user's file. `entry` names the file's main function
// (another function called `main` in the file is left unused); `inputs` gives the
// locations of the further inputs (AssignInputLocations).
std::string WrapUserProgram(ProgramKind kind, std::string text, const std::string& entry = "main",
                            const InputLocations& inputs = StandardLocations());
// Whether `text` has a function called `name` (an identifier followed by an opening
// parenthesis, outside comments).
bool DefinesFunction(std::string_view text, std::string_view name);

// A separable program of one stage; empty with the info log in *log on failure.
ProgramObject CompileSeparable(ProgramKind kind, const std::string& source, std::string* log);

}  // namespace gfx::gl
