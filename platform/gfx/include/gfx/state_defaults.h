// The render, texture-stage and sampler states a new device starts with, shared by every
// backend.
#pragma once

#include <array>

#include "gfx/types.h"

namespace gfx {

// One value per state, indexed directly by the state's enum number, so every array must be larger
// than the highest number used, such as RS_BLENDOP at 171 in 256. Value-initialisation makes any
// state not set below start at 0, and the defaulted == compares every entry.
struct FixedStates {
    std::array<DWORD, RenderStateCount> render{};
    std::array<std::array<DWORD, TextureStageStateCount>, MaxTextureStages> stage{};
    std::array<std::array<DWORD, SamplerStateCount>, MaxTextureStages> sampler{};
    bool operator==(const FixedStates&) const = default;
};

// Starts from all zeros and sets only the non-zero defaults. Float states hold bit patterns, so
// 1.0f is stored as FloatBits(1.0f), not as 1.
inline FixedStates DefaultFixedStates() {
    FixedStates s;
    auto& r = s.render;
    r[RS_ZENABLE] = 1;
    r[RS_FILLMODE] = FILL_SOLID;
    r[RS_SHADEMODE] = SHADE_GOURAUD;
    r[RS_ZWRITEENABLE] = 1;
    r[RS_SRCBLEND] = BLEND_ONE;
    r[RS_DESTBLEND] = BLEND_ZERO;
    r[RS_CULLMODE] = CULL_CCW;
    r[RS_ZFUNC] = CMP_LESSEQUAL;
    r[RS_ALPHAFUNC] = CMP_ALWAYS;
    r[RS_FOGSTART] = FloatBits(0.0f);
    r[RS_FOGEND] = FloatBits(1.0f);
    r[RS_FOGDENSITY] = FloatBits(1.0f);
    r[RS_TEXTUREFACTOR] = 0xFFFFFFFF;
    r[RS_LIGHTING] = 1;
    r[RS_COLORVERTEX] = 1;
    r[RS_POINTSIZE] = FloatBits(1.0f);
    r[RS_BLENDOP] = BLENDOP_ADD;
    // Only stage 0 is enabled: it modulates texture colour with the current colour and takes alpha
    // from the texture. Stages 1 to 7 start disabled, and stage i reads vertex texture set i.
    for (DWORD i = 0; i < MaxTextureStages; ++i) {
        auto& t = s.stage[i];
        t[TSS_COLOROP] = i == 0 ? TOP_MODULATE : TOP_DISABLE;
        t[TSS_COLORARG1] = TA_TEXTURE;
        t[TSS_COLORARG2] = TA_CURRENT;
        t[TSS_ALPHAOP] = i == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
        t[TSS_ALPHAARG1] = TA_TEXTURE;
        t[TSS_ALPHAARG2] = TA_CURRENT;
        t[TSS_TEXCOORDINDEX] = i;
        auto& m = s.sampler[i];
        m[SAMP_ADDRESSU] = m[SAMP_ADDRESSV] = m[SAMP_ADDRESSW] = TADDRESS_WRAP;
        m[SAMP_MAGFILTER] = m[SAMP_MINFILTER] = TEXF_POINT;
        m[SAMP_MIPFILTER] = TEXF_NONE;
    }
    return s;
}

}  // namespace gfx
