// The parameters a program's source declares, found by a simple scan for
// `uniform <type> <name>` (GLSL globals, also Cg-style `uniform` entry parameters). Enough
// for the memory device to answer parameter look-ups like a compiled program would; it is
// not a parser.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/types.h"

namespace gfx::memory {

struct UniformDecl {
    std::string name;
    std::string type;
    UINT arraySize = 1;
};

// In order of first declaration, each name once. Comments are skipped; uniform blocks are not read.
std::vector<UniformDecl> ScanUniforms(std::string_view source);

// Whether the source has a function called `name`: the name followed by "(" outside comments.
bool DefinesFunction(std::string_view source, std::string_view name);

bool IsSamplerType(std::string_view type);
// A sampler of cube textures (GLSL samplerCube, Cg samplerCUBE).
bool IsCubeSamplerType(std::string_view type);
// Floats in one element of a float type ("vec3" or "float3" → 3, "mat4" → 16); none for types
// the scan does not know the size of.
std::optional<UINT> FloatsPerElement(std::string_view type);

}  // namespace gfx::memory
