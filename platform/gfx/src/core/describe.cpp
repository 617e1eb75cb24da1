/*
 * Turns the arguments of device operations into short text. Small helpers format hex numbers,
 * float lists and given-or-null markers. Constant tables pair enum values with names for a linear
 * lookup that falls back to the decimal value. Each Describe overload picks one of these formats
 * for its type, and the pointer overloads return "null" for a null pointer before reading anything
 * through it.
 */
#include "describe.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

namespace gfx::detail {
namespace {

using Name = std::pair<DWORD, const char*>;

// Scans the table in order, so if two entries share a value the first one's name wins. A value
// missing from the table is shown in decimal, so a new enumerator still prints, only without its
// name.
template <size_t N>
std::string NameOr(const std::array<Name, N>& names, DWORD value) {
    for (const auto& [v, n] : names)
        if (v == value) return n;
    return std::to_string(value);
}

// Uppercase hex with no zero padding, so 255 gives "0xFF". Sixteen chars hold "0x", eight digits
// and the terminator, which covers every 32-bit value.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Joins count floats read one after another from values, each formatted by Describe(float), as
// "[a, b, c]". A count of zero gives "[]".
std::string Floats(const float* values, size_t count) {
    std::string text = "[";
    for (size_t i = 0; i < count; ++i) {
        if (i) text += ", ";
        text += Describe(values[i]);
    }
    return text + "]";
}

// Reads four consecutive floats starting at r and three starting at x, so these rely on those
// members being laid out one after another.
std::string Rgba(const ColorValue& c) { return Floats(&c.r, 4); }
std::string Xyz(const Vector3& v) { return Floats(&v.x, 3); }

// For pointers whose target is not printed, only whether one was passed.
std::string Given(const void* p) { return p ? "&" : "null"; }

constexpr std::array kRenderStates{
    Name{RS_ZENABLE, "RS_ZENABLE"},
    Name{RS_FILLMODE, "RS_FILLMODE"},
    Name{RS_SHADEMODE, "RS_SHADEMODE"},
    Name{RS_ZWRITEENABLE, "RS_ZWRITEENABLE"},
    Name{RS_ALPHATESTENABLE, "RS_ALPHATESTENABLE"},
    Name{RS_SRCBLEND, "RS_SRCBLEND"},
    Name{RS_DESTBLEND, "RS_DESTBLEND"},
    Name{RS_CULLMODE, "RS_CULLMODE"},
    Name{RS_ZFUNC, "RS_ZFUNC"},
    Name{RS_ALPHAREF, "RS_ALPHAREF"},
    Name{RS_ALPHAFUNC, "RS_ALPHAFUNC"},
    Name{RS_DITHERENABLE, "RS_DITHERENABLE"},
    Name{RS_ALPHABLENDENABLE, "RS_ALPHABLENDENABLE"},
    Name{RS_FOGENABLE, "RS_FOGENABLE"},
    Name{RS_SPECULARENABLE, "RS_SPECULARENABLE"},
    Name{RS_FOGCOLOR, "RS_FOGCOLOR"},
    Name{RS_FOGTABLEMODE, "RS_FOGTABLEMODE"},
    Name{RS_FOGSTART, "RS_FOGSTART"},
    Name{RS_FOGEND, "RS_FOGEND"},
    Name{RS_FOGDENSITY, "RS_FOGDENSITY"},
    Name{RS_STENCILENABLE, "RS_STENCILENABLE"},
    Name{RS_TEXTUREFACTOR, "RS_TEXTUREFACTOR"},
    Name{RS_LIGHTING, "RS_LIGHTING"},
    Name{RS_AMBIENT, "RS_AMBIENT"},
    Name{RS_FOGVERTEXMODE, "RS_FOGVERTEXMODE"},
    Name{RS_COLORVERTEX, "RS_COLORVERTEX"},
    Name{RS_NORMALIZENORMALS, "RS_NORMALIZENORMALS"},
    Name{RS_POINTSIZE, "RS_POINTSIZE"},
    Name{RS_POINTSPRITEENABLE, "RS_POINTSPRITEENABLE"},
    Name{RS_BLENDOP, "RS_BLENDOP"},
};

constexpr std::array kStageStates{
    Name{TSS_COLOROP, "TSS_COLOROP"},
    Name{TSS_COLORARG1, "TSS_COLORARG1"},
    Name{TSS_COLORARG2, "TSS_COLORARG2"},
    Name{TSS_ALPHAOP, "TSS_ALPHAOP"},
    Name{TSS_ALPHAARG1, "TSS_ALPHAARG1"},
    Name{TSS_ALPHAARG2, "TSS_ALPHAARG2"},
    Name{TSS_TEXCOORDINDEX, "TSS_TEXCOORDINDEX"},
    Name{TSS_TEXTURETRANSFORMFLAGS, "TSS_TEXTURETRANSFORMFLAGS"},
};

constexpr std::array kSamplerStates{
    Name{SAMP_ADDRESSU, "SAMP_ADDRESSU"},     Name{SAMP_ADDRESSV, "SAMP_ADDRESSV"},
    Name{SAMP_ADDRESSW, "SAMP_ADDRESSW"},     Name{SAMP_BORDERCOLOR, "SAMP_BORDERCOLOR"},
    Name{SAMP_MAGFILTER, "SAMP_MAGFILTER"},   Name{SAMP_MINFILTER, "SAMP_MINFILTER"},
    Name{SAMP_MIPFILTER, "SAMP_MIPFILTER"},
};

constexpr std::array kPrimitiveTypes{
    Name{PT_POINTLIST, "PT_POINTLIST"},         Name{PT_LINELIST, "PT_LINELIST"},
    Name{PT_LINESTRIP, "PT_LINESTRIP"},         Name{PT_TRIANGLELIST, "PT_TRIANGLELIST"},
    Name{PT_TRIANGLESTRIP, "PT_TRIANGLESTRIP"}, Name{PT_TRIANGLEFAN, "PT_TRIANGLEFAN"},
};

constexpr std::array kFormats{
    Name{FMT_UNKNOWN, "FMT_UNKNOWN"},   Name{FMT_R8G8B8, "FMT_R8G8B8"},     Name{FMT_A8R8G8B8, "FMT_A8R8G8B8"},
    Name{FMT_X8R8G8B8, "FMT_X8R8G8B8"}, Name{FMT_R5G6B5, "FMT_R5G6B5"},     Name{FMT_X1R5G5B5, "FMT_X1R5G5B5"},
    Name{FMT_A1R5G5B5, "FMT_A1R5G5B5"}, Name{FMT_L8, "FMT_L8"},             Name{FMT_D24S8, "FMT_D24S8"},
    Name{FMT_D24X8, "FMT_D24X8"},       Name{FMT_D16, "FMT_D16"},           Name{FMT_INDEX16, "FMT_INDEX16"},
    Name{FMT_INDEX32, "FMT_INDEX32"},
};

constexpr std::array kPools{
    Name{POOL_DEFAULT, "POOL_DEFAULT"},
    Name{POOL_MANAGED, "POOL_MANAGED"},
    Name{POOL_SYSTEMMEM, "POOL_SYSTEMMEM"},
    Name{POOL_SCRATCH, "POOL_SCRATCH"},
};

constexpr std::array kLightTypes{
    Name{LIGHT_POINT, "POINT"},
    Name{LIGHT_SPOT, "SPOT"},
    Name{LIGHT_DIRECTIONAL, "DIRECTIONAL"},
};

}  // namespace

// Small counts and sizes stay readable in decimal; packed values go to hex. For example 640 gives
// "640" and 0xFF00FF00 gives "0xFF00FF00".
std::string Describe(unsigned int value) { return value < 0x10000u ? std::to_string(value) : Hex(value); }

std::string Describe(int value) { return std::to_string(value); }

// std::to_chars writes the shortest text that reads back as the same float, with no locale.
// Thirty-two chars are more than any float needs; "?" is only a guard for an error result.
std::string Describe(float value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "?";
}

std::string Describe(RenderState value) { return NameOr(kRenderStates, value); }
std::string Describe(TextureStageState value) { return NameOr(kStageStates, value); }
std::string Describe(SamplerState value) { return NameOr(kSamplerStates, value); }
std::string Describe(PrimitiveType value) { return NameOr(kPrimitiveTypes, value); }
std::string Describe(Format value) { return NameOr(kFormats, value); }
std::string Describe(Pool value) { return NameOr(kPools, value); }

// Texture transforms form a run starting at TS_TEXTURE0, so they are named by their offset:
// TS_TEXTURE0 + 2 gives "TS_TEXTURE2". A value outside the named cases and that run prints in
// decimal.
std::string Describe(TransformType value) {
    switch (value) {
    case TS_VIEW: return "TS_VIEW";
    case TS_PROJECTION: return "TS_PROJECTION";
    case TS_WORLD: return "TS_WORLD";
    default: break;
    }
    if (value >= TS_TEXTURE0 && value < TS_TEXTURE0 + MaxTextureStages) return "TS_TEXTURE" + std::to_string(value - TS_TEXTURE0);
    return std::to_string(value);
}

std::string Describe(ProgramKind value) {
    switch (value) {
    case ProgramKind::Vertex: return "Vertex";
    case ProgramKind::Fragment: return "Fragment";
    }
    // Reached only for a value that is neither enumerator, which is printed as its underlying
    // integer.
    return std::to_string(static_cast<int>(value));
}

std::string Describe(CubeFace value) {
    // Indexed by the face value, so the order must match the enumerators from 0 to CubeFaceCount -
    // 1. Anything at or past the count prints in decimal.
    static constexpr const char* names[] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
    return value < CubeFaceCount ? names[value] : std::to_string(value);
}

std::string Describe(const VertexElement* elements) {
    if (!elements) return "null";
    static constexpr const char* types[] = {"FLOAT1", "FLOAT2", "FLOAT3", "FLOAT4", "COLOR", "UBYTE4"};
    static constexpr const char* usages[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE", "TEXCOORD",
                                             "TANGENT",  "BINORMAL",    "TESSFACTOR",   "POSITIONT", "COLOR"};
    std::string text = "{";
    // Stops at the end marker, or after 64 elements if no marker comes first. Each element shows
    // as stream:offset, type and usage with its index. For example, stream 0, offset 12, type 2,
    // usage 3 and index 0 give "0:12 FLOAT3 NORMAL0". A type or usage past its table prints as its
    // number.
    for (int i = 0; i < 64 && !IsDeclEnd(elements[i]); ++i) {
        const VertexElement& e = elements[i];
        if (i) text += ", ";
        text += std::to_string(e.Stream) + ":" + std::to_string(e.Offset) + " " +
                (e.Type < std::size(types) ? types[e.Type] : std::to_string(e.Type)) + " " +
                (e.Usage < std::size(usages) ? usages[e.Usage] : std::to_string(e.Usage)) + std::to_string(e.UsageIndex);
    }
    return text + "}";
}

std::string Describe(const DeviceState* state) { return Given(state); }

std::string Describe(const Resource* object) { return object ? object->Label() : "null"; }

std::string Describe(ProgramParam param) {
    // Valid() is checked before program is dereferenced. A valid handle whose program returns no
    // name still prints as "invalid".
    const char* name = param.Valid() ? param.program->ParameterName(param.index) : nullptr;
    return name ? name : "invalid";
}

std::string Describe(std::span<const float> values) { return Floats(values.data(), values.size()); }

std::string Describe(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

// The sixteen floats in memory order, starting at element [0][0].
std::string Describe(const Matrix* matrix) { return matrix ? Floats(&(*matrix)[0][0], 16) : "null"; }

std::string Describe(const Viewport* v) {
    if (!v) return "null";
    return "{" + Describe(v->X) + ", " + Describe(v->Y) + ", " + Describe(v->Width) + ", " + Describe(v->Height) + ", " +
           Describe(v->MinZ) + ", " + Describe(v->MaxZ) + "}";
}

std::string Describe(const Rect* r) {
    if (!r) return "null";
    return "{" + std::to_string(r->left) + ", " + std::to_string(r->top) + ", " + std::to_string(r->right) + ", " +
           std::to_string(r->bottom) + "}";
}

// Directional lights leave out position and range, and point lights leave out direction, so only a
// spot light shows all four. An unknown type number still gets position, direction and range.
std::string Describe(const Light* l) {
    if (!l) return "null";
    std::string text = "{" + NameOr(kLightTypes, l->Type) + " diffuse " + Rgba(l->Diffuse);
    if (l->Type != LIGHT_DIRECTIONAL) text += " position " + Xyz(l->Position);
    if (l->Type != LIGHT_POINT) text += " direction " + Xyz(l->Direction);
    if (l->Type != LIGHT_DIRECTIONAL) text += " range " + Describe(l->Range);
    return text + "}";
}

std::string Describe(const Material* m) {
    if (!m) return "null";
    return "{diffuse " + Rgba(m->Diffuse) + " ambient " + Rgba(m->Ambient) + " specular " + Rgba(m->Specular) +
           " emissive " + Rgba(m->Emissive) + " power " + Describe(m->Power) + "}";
}

// Shader versions are packed numbers, so they are shown in hex, unlike the counts that follow.
std::string Describe(const Caps& c) {
    return "{vs " + Hex(c.VertexShaderVersion) + " ps " + Hex(c.PixelShaderVersion) + " max texture " +
           Describe(c.MaxTextureWidth) + "x" + Describe(c.MaxTextureHeight) + " lights " + Describe(c.MaxActiveLights) +
           " stages " + Describe(c.MaxSimultaneousTextures) + "}";
}

std::string Describe(Caps* out) { return Given(out); }
std::string Describe(Viewport* out) { return Given(out); }
std::string Describe(Matrix* out) { return Given(out); }
std::string Describe(DWORD* out) { return Given(out); }
std::string Describe(SurfaceDesc* out) { return Given(out); }
std::string Describe(LockedRect* out) { return Given(out); }
std::string Describe(void** out) { return Given(out); }
std::string Describe(const void* data) { return Given(data); }

// A success prints in decimal, as in "0". A failure prints as its 32-bit pattern in hex.
std::string DescribeResult(HRESULT hr) {
    return Succeeded(hr) ? std::to_string(hr) : Hex(static_cast<std::uint32_t>(hr));
}

}  // namespace gfx::detail
