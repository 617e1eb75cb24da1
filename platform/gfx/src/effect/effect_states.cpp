/*
 * Tables of the device states and value names that effect passes may set, and the lookups run on
 * them. FindState and FindValue strip an optional "D3D" plus the kind's or family's constant
 * prefix, then compare case-blind against the bare table names. SupportedValue checks a numeric
 * value against the same value table, or against a range for families that have no names. The
 * tables are constexpr arrays with static storage, so the StateInfo pointers FindState returns
 * stay valid for the life of the program.
 */
#include "effect_states.h"

#include <array>
#include <span>
#include <string>

#include "effect_lexer.h"

namespace gfx::effect {

namespace {

using F = ValueFamily;

// Lookup scans these tables in order and returns the first match. A name repeated within one kind
// would therefore never be found at its second place.
constexpr std::array kRenderStates{
    StateInfo{"ZENABLE", RS_ZENABLE, F::Bool},
    StateInfo{"FILLMODE", RS_FILLMODE, F::Fill},
    StateInfo{"SHADEMODE", RS_SHADEMODE, F::Shade},
    StateInfo{"ZWRITEENABLE", RS_ZWRITEENABLE, F::Bool},
    StateInfo{"ALPHATESTENABLE", RS_ALPHATESTENABLE, F::Bool},
    StateInfo{"SRCBLEND", RS_SRCBLEND, F::Blend},
    StateInfo{"DESTBLEND", RS_DESTBLEND, F::Blend},
    StateInfo{"CULLMODE", RS_CULLMODE, F::Cull},
    StateInfo{"ZFUNC", RS_ZFUNC, F::Cmp},
    StateInfo{"ALPHAREF", RS_ALPHAREF, F::Byte},
    StateInfo{"ALPHAFUNC", RS_ALPHAFUNC, F::Cmp},
    StateInfo{"DITHERENABLE", RS_DITHERENABLE, F::Bool},
    StateInfo{"ALPHABLENDENABLE", RS_ALPHABLENDENABLE, F::Bool},
    StateInfo{"FOGENABLE", RS_FOGENABLE, F::Bool},
    StateInfo{"SPECULARENABLE", RS_SPECULARENABLE, F::Bool},
    StateInfo{"FOGCOLOR", RS_FOGCOLOR, F::Color},
    StateInfo{"FOGTABLEMODE", RS_FOGTABLEMODE, F::Fog},
    StateInfo{"FOGSTART", RS_FOGSTART, F::Float},
    StateInfo{"FOGEND", RS_FOGEND, F::Float},
    StateInfo{"FOGDENSITY", RS_FOGDENSITY, F::Float},
    StateInfo{"STENCILENABLE", RS_STENCILENABLE, F::Bool},
    StateInfo{"TEXTUREFACTOR", RS_TEXTUREFACTOR, F::Color},
    StateInfo{"LIGHTING", RS_LIGHTING, F::Bool},
    StateInfo{"AMBIENT", RS_AMBIENT, F::Color},
    StateInfo{"FOGVERTEXMODE", RS_FOGVERTEXMODE, F::Fog},
    StateInfo{"COLORVERTEX", RS_COLORVERTEX, F::Bool},
    StateInfo{"NORMALIZENORMALS", RS_NORMALIZENORMALS, F::Bool},
    StateInfo{"POINTSIZE", RS_POINTSIZE, F::Float},
    StateInfo{"POINTSPRITEENABLE", RS_POINTSPRITEENABLE, F::Bool},
    StateInfo{"BLENDOP", RS_BLENDOP, F::BlendOp},
};

// A stage state's stage number is carried separately (StateSetting::index); only the state's name
// is looked up here.
constexpr std::array kStageStates{
    StateInfo{"COLOROP", TSS_COLOROP, F::TextureOp},
    StateInfo{"COLORARG1", TSS_COLORARG1, F::TextureArg},
    StateInfo{"COLORARG2", TSS_COLORARG2, F::TextureArg},
    StateInfo{"ALPHAOP", TSS_ALPHAOP, F::TextureOp},
    StateInfo{"ALPHAARG1", TSS_ALPHAARG1, F::TextureArg},
    StateInfo{"ALPHAARG2", TSS_ALPHAARG2, F::TextureArg},
    StateInfo{"TEXCOORDINDEX", TSS_TEXCOORDINDEX, F::TexCoordIndex},
    StateInfo{"TEXTURETRANSFORMFLAGS", TSS_TEXTURETRANSFORMFLAGS, F::TextureTransform},
};

// Sampler states are looked up with the "SAMP_" prefix, so "D3DSAMP_MINFILTER", "SAMP_MinFilter"
// and "minfilter" all find MINFILTER.
constexpr std::array kSamplerStates{
    StateInfo{"ADDRESSU", SAMP_ADDRESSU, F::Address},
    StateInfo{"ADDRESSV", SAMP_ADDRESSV, F::Address},
    StateInfo{"ADDRESSW", SAMP_ADDRESSW, F::Address},
    StateInfo{"BORDERCOLOR", SAMP_BORDERCOLOR, F::Color},
    StateInfo{"MAGFILTER", SAMP_MAGFILTER, F::Filter},
    StateInfo{"MINFILTER", SAMP_MINFILTER, F::Filter},
    StateInfo{"MIPFILTER", SAMP_MIPFILTER, F::Filter},
};

// Value names repeat across families (NONE belongs to Cull, Fog and Filter, and DISABLE to
// TextureOp and TextureTransform), so every lookup filters by family first.
struct ValueName {
    ValueFamily family;
    const char* name;
    DWORD value;
};

// Byte, Color and Float have no entries here. FindValue finds nothing for them, and SupportedValue
// judges them by range instead. TexCoordIndex has entries, but its values are checked by the rule
// for that family.
constexpr std::array kValues{
    ValueName{F::Bool, "FALSE", 0},
    ValueName{F::Bool, "TRUE", 1},
    ValueName{F::Fill, "POINT", FILL_POINT},
    ValueName{F::Fill, "WIREFRAME", FILL_WIREFRAME},
    ValueName{F::Fill, "SOLID", FILL_SOLID},
    ValueName{F::Shade, "FLAT", SHADE_FLAT},
    ValueName{F::Shade, "GOURAUD", SHADE_GOURAUD},
    ValueName{F::Cull, "NONE", CULL_NONE},
    ValueName{F::Cull, "CW", CULL_CW},
    ValueName{F::Cull, "CCW", CULL_CCW},
    ValueName{F::Blend, "ZERO", BLEND_ZERO},
    ValueName{F::Blend, "ONE", BLEND_ONE},
    ValueName{F::Blend, "SRCCOLOR", BLEND_SRCCOLOR},
    ValueName{F::Blend, "INVSRCCOLOR", BLEND_INVSRCCOLOR},
    ValueName{F::Blend, "SRCALPHA", BLEND_SRCALPHA},
    ValueName{F::Blend, "INVSRCALPHA", BLEND_INVSRCALPHA},
    ValueName{F::Blend, "DESTALPHA", BLEND_DESTALPHA},
    ValueName{F::Blend, "INVDESTALPHA", BLEND_INVDESTALPHA},
    ValueName{F::Blend, "DESTCOLOR", BLEND_DESTCOLOR},
    ValueName{F::Blend, "INVDESTCOLOR", BLEND_INVDESTCOLOR},
    ValueName{F::BlendOp, "ADD", BLENDOP_ADD},
    ValueName{F::BlendOp, "SUBTRACT", BLENDOP_SUBTRACT},
    ValueName{F::BlendOp, "REVSUBTRACT", BLENDOP_REVSUBTRACT},
    ValueName{F::BlendOp, "MIN", BLENDOP_MIN},
    ValueName{F::BlendOp, "MAX", BLENDOP_MAX},
    ValueName{F::Cmp, "NEVER", CMP_NEVER},
    ValueName{F::Cmp, "LESS", CMP_LESS},
    ValueName{F::Cmp, "EQUAL", CMP_EQUAL},
    ValueName{F::Cmp, "LESSEQUAL", CMP_LESSEQUAL},
    ValueName{F::Cmp, "GREATER", CMP_GREATER},
    ValueName{F::Cmp, "NOTEQUAL", CMP_NOTEQUAL},
    ValueName{F::Cmp, "GREATEREQUAL", CMP_GREATEREQUAL},
    ValueName{F::Cmp, "ALWAYS", CMP_ALWAYS},
    ValueName{F::Fog, "NONE", FOG_NONE},
    ValueName{F::Fog, "EXP", FOG_EXP},
    ValueName{F::Fog, "EXP2", FOG_EXP2},
    ValueName{F::Fog, "LINEAR", FOG_LINEAR},
    ValueName{F::TextureOp, "DISABLE", TOP_DISABLE},
    ValueName{F::TextureOp, "SELECTARG1", TOP_SELECTARG1},
    ValueName{F::TextureOp, "SELECTARG2", TOP_SELECTARG2},
    ValueName{F::TextureOp, "MODULATE", TOP_MODULATE},
    ValueName{F::TextureOp, "MODULATE2X", TOP_MODULATE2X},
    ValueName{F::TextureOp, "MODULATE4X", TOP_MODULATE4X},
    ValueName{F::TextureOp, "ADD", TOP_ADD},
    ValueName{F::TextureOp, "ADDSIGNED", TOP_ADDSIGNED},
    ValueName{F::TextureOp, "SUBTRACT", TOP_SUBTRACT},
    ValueName{F::TextureArg, "DIFFUSE", TA_DIFFUSE},
    ValueName{F::TextureArg, "CURRENT", TA_CURRENT},
    ValueName{F::TextureArg, "TEXTURE", TA_TEXTURE},
    ValueName{F::TextureArg, "TFACTOR", TA_TFACTOR},
    ValueName{F::TextureArg, "SPECULAR", TA_SPECULAR},
    ValueName{F::TexCoordIndex, "PASSTHRU", TCI_PASSTHRU},
    ValueName{F::TexCoordIndex, "CAMERASPACENORMAL", TCI_CAMERASPACENORMAL},
    ValueName{F::TexCoordIndex, "CAMERASPACEPOSITION", TCI_CAMERASPACEPOSITION},
    ValueName{F::TextureTransform, "DISABLE", TTFF_DISABLE},
    ValueName{F::TextureTransform, "COUNT1", TTFF_COUNT1},
    ValueName{F::TextureTransform, "COUNT2", TTFF_COUNT2},
    ValueName{F::TextureTransform, "COUNT3", TTFF_COUNT3},
    ValueName{F::TextureTransform, "COUNT4", TTFF_COUNT4},
    ValueName{F::Address, "WRAP", TADDRESS_WRAP},
    ValueName{F::Address, "MIRROR", TADDRESS_MIRROR},
    ValueName{F::Address, "CLAMP", TADDRESS_CLAMP},
    ValueName{F::Address, "BORDER", TADDRESS_BORDER},
    ValueName{F::Filter, "NONE", TEXF_NONE},
    ValueName{F::Filter, "POINT", TEXF_POINT},
    ValueName{F::Filter, "LINEAR", TEXF_LINEAR},
    ValueName{F::Filter, "ANISOTROPIC", TEXF_ANISOTROPIC},
};

// The prefix of a family's constants.
const char* Prefix(ValueFamily family) {
    // Bool, Byte, Color and Float fall to the default, which has no prefix, so Bare leaves their
    // names unchanged.
    switch (family) {
    case F::Fill: return "FILL_";
    case F::Shade: return "SHADE_";
    case F::Cull: return "CULL_";
    case F::Blend: return "BLEND_";
    case F::BlendOp: return "BLENDOP_";
    case F::Cmp: return "CMP_";
    case F::Fog: return "FOG_";
    case F::TextureOp: return "TOP_";
    case F::TextureArg: return "TA_";
    case F::TexCoordIndex: return "TCI_";
    case F::TextureTransform: return "TTFF_";
    case F::Address: return "TADDRESS_";
    case F::Filter: return "TEXF_";
    default: return "";
    }
}

const char* Prefix(StateKind kind) {
    switch (kind) {
    case StateKind::Render: return "RS_";
    case StateKind::Stage: return "TSS_";
    case StateKind::Sampler: return "SAMP_";
    }
    // Reached only for a value outside the enum.
    return "";
}

// Checking the size first means the substr is as long as the prefix, so SameName compares equal
// lengths.
bool StartsWithName(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

// The name without "D3D" and the prefix, where they are.
std::string_view Bare(std::string_view name, std::string_view prefix) {
    if (prefix.empty()) return name;
    // With "D3D", the prefix must follow it: "D3DRS_ZFUNC" with "RS_" gives "ZFUNC", while
    // "D3DZFUNC" matches neither branch and is returned unchanged.
    if (StartsWithName(name, "D3D") && StartsWithName(name.substr(3), prefix)) return name.substr(3 + prefix.size());
    // For example, "cmp_less" with "CMP_" gives "less", which then matches LESS case-blind.
    if (StartsWithName(name, prefix)) return name.substr(prefix.size());
    return name;
}

// The spans view the static arrays, so no table is copied.
std::span<const StateInfo> StatesOf(StateKind kind) {
    switch (kind) {
    case StateKind::Render: return kRenderStates;
    case StateKind::Stage: return kStageStates;
    case StateKind::Sampler: return kSamplerStates;
    }
    return {};
}

}  // namespace

// For example, "d3drs_zfunc" becomes "zfunc" and matches the ZFUNC entry, whose address is
// returned.
const StateInfo* FindState(StateKind kind, std::string_view name) {
    const std::string_view bare = Bare(name, Prefix(kind));
    for (const StateInfo& s : StatesOf(kind))
        if (SameName(bare, s.name)) return &s;
    return nullptr;
}

// The first entry of the family with the bare name wins; for example, "D3DCMP_LESSEQUAL" becomes
// "LESSEQUAL" and gives CMP_LESSEQUAL.
std::optional<DWORD> FindValue(ValueFamily family, std::string_view name) {
    const std::string_view bare = Bare(name, Prefix(family));
    for (const ValueName& v : kValues)
        if (v.family == family && SameName(bare, v.name)) return v.value;
    return std::nullopt;
}

bool SupportedValue(ValueFamily family, DWORD value) {
    switch (family) {
    // Byte values run from 0 to 255 inclusive, so 256 is refused.
    case F::Byte: return value <= 255;
    case F::Color:
    case F::Float: return true;
    case F::TexCoordIndex: {
        // A texture set, perhaps with a way of generating coordinates in the high bits.
        const DWORD generate = value & 0xFFFF0000u;
        return (value & 0xFFFFu) < MaxTextureSets &&
               (generate == TCI_PASSTHRU || generate == TCI_CAMERASPACENORMAL || generate == TCI_CAMERASPACEPOSITION);
    }
    default:
        // A named family accepts only the values listed for it, so a number given for a Blend
        // state must equal one of its BLEND_ constants.
        for (const ValueName& v : kValues)
            if (v.family == family && v.value == value) return true;
        return false;
    }
}

// The kind's name as it appears in messages.
const char* KindName(StateKind kind) {
    switch (kind) {
    case StateKind::Render: return "render state";
    case StateKind::Stage: return "texture-stage state";
    case StateKind::Sampler: return "sampler state";
    }
    return "state";
}

}  // namespace gfx::effect
