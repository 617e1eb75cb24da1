/*
 * Translates the backend's own format, compare, blend, primitive and sampler constants into OpenGL
 * enums and GL parameter calls. FindFormat returns a pointer to one of six function-local statics,
 * so the pointer stays valid for the program's life. ApplySwizzle then applies that description's
 * opaque and luminance flags to a texture. ApplySamplerStates reads an array of sampler values
 * indexed by SAMP_* and sets wrap, filter and border colour on a GL sampler object, unpacking the
 * colour through ColorToFloats. Every other translator maps an unlisted value to a default enum,
 * while FindFormat returns null.
 */
#include "gl_translate.h"

namespace gfx::gl {

const FormatInfo* FindFormat(Format format) {
    // A8R8G8B8 is the bytes B, G, R, A in memory, which is what GL_BGRA / GL_UNSIGNED_BYTE
    // reads; the 16-bit formats match GL's packed types bit for bit.
    static const FormatInfo argb8{GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, false};
    // The X formats reuse the A formats' GL triple and upload the unused byte as alpha. Only the
    // opaque flag differs, and ApplySwizzle uses it to hide that byte.
    static const FormatInfo xrgb8{GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, true, false};
    static const FormatInfo argb1555{GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false, false};
    static const FormatInfo xrgb1555{GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, true, false};
    // Fields are internal format, client format, type, bytes per pixel, opaque, luminance. R5G6B5
    // is two bytes with no alpha bits, so it is marked opaque.
    static const FormatInfo rgb565{GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, true, false};
    // L8 is stored in a one-channel red texture. With both flags set, a grey byte of 0x80 samples
    // as about (0.5, 0.5, 0.5, 1).
    static const FormatInfo l8{GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, true, true};
    switch (format) {
    case FMT_A8R8G8B8: return &argb8;
    case FMT_X8R8G8B8: return &xrgb8;
    case FMT_A1R5G5B5: return &argb1555;
    case FMT_X1R5G5B5: return &xrgb1555;
    case FMT_R5G6B5: return &rgb565;
    case FMT_L8: return &l8;
    // Any format outside these six gets null, so callers must test the pointer before using it.
    default: return nullptr;
    }
}

void ApplySwizzle(GLuint texture, const FormatInfo& info) {
    // Starts from the identity swizzle, so a format with neither flag resets any swizzle the
    // texture held before.
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    if (info.luminance) swizzle[1] = swizzle[2] = GL_RED;
    if (info.opaque) swizzle[3] = GL_ONE;
    // The direct-state-access call works on the texture name without binding it.
    glTextureParameteriv(texture, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

GLenum CompareFunc(DWORD cmp) {
    switch (cmp) {
    case CMP_NEVER: return GL_NEVER;
    case CMP_LESS: return GL_LESS;
    case CMP_EQUAL: return GL_EQUAL;
    case CMP_LESSEQUAL: return GL_LEQUAL;
    case CMP_GREATER: return GL_GREATER;
    case CMP_NOTEQUAL: return GL_NOTEQUAL;
    case CMP_GREATEREQUAL: return GL_GEQUAL;
    // CMP_ALWAYS and any unknown value both become GL_ALWAYS, so a bad value passes every test
    // rather than failing.
    default: return GL_ALWAYS;
    }
}

GLenum BlendFactor(DWORD blend) {
    switch (blend) {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA: return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR: return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    // BLEND_ONE and any unknown factor become GL_ONE.
    default: return GL_ONE;
    }
}

GLenum BlendEquation(DWORD op) {
    switch (op) {
    case BLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case BLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case BLENDOP_MIN: return GL_MIN;
    case BLENDOP_MAX: return GL_MAX;
    // Add is used for BLENDOP_ADD and for any unknown operation.
    default: return GL_FUNC_ADD;
    }
}

GLenum PrimitiveMode(PrimitiveType type) {
    switch (type) {
    case PT_POINTLIST: return GL_POINTS;
    case PT_LINELIST: return GL_LINES;
    case PT_LINESTRIP: return GL_LINE_STRIP;
    case PT_TRIANGLELIST: return GL_TRIANGLES;
    case PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case PT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    }
    // Values outside the six listed types draw as triangle lists.
    return GL_TRIANGLES;
}

namespace {

GLint WrapMode(DWORD address) {
    switch (address) {
    case TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case TADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case TADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    // Wrap addressing and any unknown mode repeat.
    default: return GL_REPEAT;
    }
}

// Anisotropic counts as linear here; no anisotropy level is set.
bool Linear(DWORD filter) { return filter == TEXF_LINEAR || filter == TEXF_ANISOTROPIC; }

// Folds two filters into one GL min filter. For example, min TEXF_LINEAR with mip TEXF_POINT gives
// GL_LINEAR_MIPMAP_NEAREST, and min TEXF_POINT with an unlisted mip value gives GL_NEAREST.
GLint MinFilter(DWORD min, DWORD mip) {
    const bool lin = Linear(min);
    switch (mip) {
    case TEXF_POINT: return lin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case TEXF_LINEAR:
    case TEXF_ANISOTROPIC: return lin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return lin ? GL_LINEAR : GL_NEAREST;  // no mip-mapping
    }
}

}  // namespace

void ApplySamplerStates(GLuint sampler, const SamplerStates& s) {
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, WrapMode(s[SAMP_ADDRESSU]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, WrapMode(s[SAMP_ADDRESSV]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, WrapMode(s[SAMP_ADDRESSW]));
    // Magnification never uses mip levels, so only whether the mag filter is linear matters.
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, Linear(s[SAMP_MAGFILTER]) ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, MinFilter(s[SAMP_MINFILTER], s[SAMP_MIPFILTER]));
    // The border colour is kept packed as one DWORD in the state array and is unpacked to
    // normalised floats for GL.
    const auto border = ColorToFloats(s[SAMP_BORDERCOLOR]);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border.data());
}

std::array<float, 4> ColorToFloats(Color c) {
    // Each byte is shifted down, masked and divided by 255. For example, 0x80FF0000 gives r 1, g
    // 0, b 0 and a 128/255, about 0.502.
    auto channel = [c](int shift) { return static_cast<float>((c >> shift) & 0xFF) / 255.0f; };
    // Alpha sits in the top byte but is returned last, which reorders ARGB into GL's RGBA order.
    return {channel(16), channel(8), channel(0), channel(24)};
}

}  // namespace gfx::gl
