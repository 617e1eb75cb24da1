/*
 * Draws single quads, either in the scene's world space or in pre-transformed window pixels. Each
 * call sets up stage 0 of the fixed-function pipeline. Both functions set lighting, culling,
 * blending, programs and vertex format themselves, so they do not depend on earlier draws, and
 * they leave that state set afterwards.
 */
#include "quads.h"

namespace host::detail {

namespace {

// The field order must match scene_fvf: position, diffuse colour, then one texture coordinate
// pair.
struct scene_vertex {
    float x, y, z;
    gfx::DWORD color;
    float u, v;
};
constexpr gfx::DWORD scene_fvf = gfx::FVF_XYZ | gfx::FVF_DIFFUSE | gfx::FVF_TEX1;

struct window_vertex {
    // An rhw of 1 together with XYZRHW marks the position as already in window pixels.
    float x, y, z, rhw;
    gfx::DWORD color;
    float u, v;
};
constexpr gfx::DWORD window_fvf = gfx::FVF_XYZRHW | gfx::FVF_DIFFUSE | gfx::FVF_TEX1;

void set_stage(gfx::Device* device, gfx::BaseTexture* texture) {
    device->SetTexture(0, texture);
    // With a texture, colour and alpha are the texel times the vertex colour; without one, the
    // vertex colour is used alone.
    if (texture) {
        device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
        device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
        device->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
        device->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_MODULATE);
        device->SetTextureStageState(0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
        device->SetTextureStageState(0, gfx::TSS_ALPHAARG2, gfx::TA_DIFFUSE);
    } else {
        device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
        device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_DIFFUSE);
        device->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_SELECTARG1);
        device->SetTextureStageState(0, gfx::TSS_ALPHAARG1, gfx::TA_DIFFUSE);
    }
    // Turning stage 1 off keeps any texture left there by other drawing out of the result.
    device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
    device->SetTextureStageState(0, gfx::TSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, gfx::TSS_TEXTURETRANSFORMFLAGS, gfx::TTFF_DISABLE);
    device->SetSamplerState(0, gfx::SAMP_MINFILTER, gfx::TEXF_LINEAR);
    device->SetSamplerState(0, gfx::SAMP_MAGFILTER, gfx::TEXF_LINEAR);
    // Clamping stops the linear filter from blending in the opposite edge at u or v of 0 and 1.
    device->SetSamplerState(0, gfx::SAMP_ADDRESSU, gfx::TADDRESS_CLAMP);
    device->SetSamplerState(0, gfx::SAMP_ADDRESSV, gfx::TADDRESS_CLAMP);
}

}  // namespace

gfx::HRESULT draw_quad(gfx::Device* device, gfx::BaseTexture* texture, float hw, float hh, gfx::Color color) {
    if (!device) return gfx::E_POINTER;
    // The strip order top-left, top-right, bottom-left, bottom-right makes two triangles covering
    // the quad.
    const scene_vertex quad[4] = {
        {-hw, hh, 0, color, 0, 0},
        {hw, hh, 0, color, 1, 0},
        {-hw, -hh, 0, color, 0, 1},
        {hw, -hh, 0, color, 1, 1},
    };
    set_stage(device, texture);
    device->SetRenderState(gfx::RS_LIGHTING, 0);
    device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    // Blending is on only when the colour's alpha is below 0xFF: 0x80FFFFFF blends at about half,
    // while 0xFFFFFFFF draws opaque.
    device->SetRenderState(gfx::RS_ALPHABLENDENABLE, (color >> 24) < 0xFF ? 1 : 0);
    device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
    device->SetVertexProgram(nullptr);
    device->SetFragmentProgram(nullptr);
    device->SetFVF(scene_fvf);
    return device->DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2, quad, sizeof(scene_vertex));
}

gfx::HRESULT draw_window_quad(gfx::Device* device, gfx::BaseTexture* texture, float left, float top, float right, float bottom,
                              float z, gfx::Color top_color, gfx::Color bottom_color) {
    if (!device) return gfx::E_POINTER;
    // The top edge takes top_color and the bottom edge bottom_color, so the fill fades between
    // them.
    const window_vertex quad[4] = {
        {left, top, z, 1, top_color, 0, 0},
        {right, top, z, 1, top_color, 1, 0},
        {left, bottom, z, 1, bottom_color, 0, 1},
        {right, bottom, z, 1, bottom_color, 1, 1},
    };
    set_stage(device, texture);
    device->SetRenderState(gfx::RS_LIGHTING, 0);
    device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    // With depth test, depth writes and fog off, the quad lies over whatever the scene drew,
    // whatever its depth.
    device->SetRenderState(gfx::RS_ZENABLE, 0);
    device->SetRenderState(gfx::RS_ZWRITEENABLE, 0);
    device->SetRenderState(gfx::RS_FOGENABLE, 0);
    // Blends when either colour is translucent; for example, a top alpha of 0x90 with an opaque
    // bottom still blends.
    const bool translucent = (top_color >> 24) < 0xFF || (bottom_color >> 24) < 0xFF;
    device->SetRenderState(gfx::RS_ALPHABLENDENABLE, translucent ? 1 : 0);
    device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
    device->SetVertexProgram(nullptr);
    device->SetFragmentProgram(nullptr);
    device->SetFVF(window_fvf);
    return device->DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2, quad, sizeof(window_vertex));
}

}  // namespace host::detail
