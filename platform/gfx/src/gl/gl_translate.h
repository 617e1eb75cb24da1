// Our constants (formats, compare functions, blend factors, primitives, sampler states) in
// OpenGL terms.
#pragma once

#include <epoxy/gl.h>

#include <array>

#include "gfx/types.h"

namespace gfx::gl {

struct FormatInfo {
    GLenum internalFormat;
    GLenum format;  // client format of the bytes in memory
    GLenum type;
    UINT bytesPerPixel;
    bool opaque;     // X8 / X1 formats: alpha reads as 1
    bool luminance;  // L8: red replicated into green and blue
};

// Null for formats the backend does not keep in textures.
const FormatInfo* FindFormat(Format format);
// Sets the channel swizzle a format needs (X8 alpha = 1, L8 grey).
void ApplySwizzle(GLuint texture, const FormatInfo& info);

GLenum CompareFunc(DWORD cmp);
GLenum BlendFactor(DWORD blend);
GLenum BlendEquation(DWORD op);
GLenum PrimitiveMode(PrimitiveType type);

using SamplerStates = std::array<DWORD, SamplerStateCount>;
// Addressing, filters and border colour of a sampler object.
void ApplySamplerStates(GLuint sampler, const SamplerStates& states);

// A colour 0xAARRGGBB as four floats r, g, b, a.
std::array<float, 4> ColorToFloats(Color c);

}  // namespace gfx::gl
