/*
 * Draws text from a glyph atlas. The constructor finds a font file and builds the atlas, and
 * InitDeviceObjects copies it into a texture on a device. After that, DrawText lays out one quad
 * per glyph and draws them in a single call with alpha blending. DrawText wraps the caller's
 * device state around this draw and puts it back afterwards. DeleteDeviceObjects drops the texture
 * and the device, and DrawText fails until InitDeviceObjects runs again. Measuring text needs only
 * the atlas.
 */
#include "framework/font.h"

#include <array>
#include <cstring>
#include <vector>

#include "framework/font_file.h"
#include "glyph_atlas.h"

namespace framework {

namespace {

// Scales the requested height when the atlas is rasterised.
constexpr unsigned kDotsPerInch = 96;
constexpr gfx::DWORD kTextFvf = gfx::FVF_XYZRHW | gfx::FVF_DIFFUSE | gfx::FVF_TEX1;

// The field order and sizes must follow the FVF: position with rhw, one colour, one texture
// coordinate pair. The static_assert checks the total stride.
struct TextVertex {
    float x, y, z, rhw;
    gfx::Color color;
    float u, v;
};
static_assert(sizeof(TextVertex) == gfx::FvfStride(kTextFvf));

// The device puts a pre-transformed x = 10 on the left edge of pixel column 10, so a quad
// on whole pixels samples each texel at its centre; a device that put it on the pixel's
// centre would need half a pixel taken off here.
constexpr float kPixelCentre = 0.0f;

struct RenderStateValue {
    gfx::RenderState state;
    gfx::DWORD value;
};
struct StageStateValue {
    gfx::DWORD stage;
    gfx::TextureStageState type;
    gfx::DWORD value;
};

// Alpha blending with no depth test or depth writes, so text covers whatever is under it. Culling
// is off, so a quad's winding does not matter.
constexpr std::array kTextRenderStates = {
    RenderStateValue{gfx::RS_ALPHABLENDENABLE, 1},
    RenderStateValue{gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA},
    RenderStateValue{gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA},
    RenderStateValue{gfx::RS_BLENDOP, gfx::BLENDOP_ADD},
    RenderStateValue{gfx::RS_ZENABLE, 0},
    RenderStateValue{gfx::RS_ZWRITEENABLE, 0},
    RenderStateValue{gfx::RS_LIGHTING, 0},
    RenderStateValue{gfx::RS_FILLMODE, gfx::FILL_SOLID},
    RenderStateValue{gfx::RS_CULLMODE, gfx::CULL_NONE},
    RenderStateValue{gfx::RS_ALPHATESTENABLE, 0},
    RenderStateValue{gfx::RS_FOGENABLE, 0},
    RenderStateValue{gfx::RS_STENCILENABLE, 0},
    RenderStateValue{gfx::RS_POINTSPRITEENABLE, 0},
};

// Stage 0 multiplies the white texture by the vertex colour and the coverage by the vertex alpha.
// Stage 1 is disabled so no later stage changes the result.
constexpr std::array kTextStageStates = {
    StageStateValue{0, gfx::TSS_COLOROP, gfx::TOP_MODULATE},
    StageStateValue{0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE},
    StageStateValue{0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE},
    StageStateValue{0, gfx::TSS_ALPHAOP, gfx::TOP_MODULATE},
    StageStateValue{0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE},
    StageStateValue{0, gfx::TSS_ALPHAARG2, gfx::TA_DIFFUSE},
    StageStateValue{0, gfx::TSS_TEXCOORDINDEX, 0},
    StageStateValue{0, gfx::TSS_TEXTURETRANSFORMFLAGS, gfx::TTFF_DISABLE},
    StageStateValue{1, gfx::TSS_COLOROP, gfx::TOP_DISABLE},
    StageStateValue{1, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE},
};

}  // namespace

// Failures do not throw. They leave the atlas null and an error message set, and every later call
// then returns E_FAIL.
Font::Font(std::string family, gfx::UINT height, gfx::DWORD flags) : family_(std::move(family)), height_(height), flags_(flags) {
    const FontFile file = FindFontFile(family_, (flags_ & FONT_BOLD) != 0, (flags_ & FONT_ITALIC) != 0);
    path_ = file.path;
    if (path_.empty()) {
        error_ = "no font found for \"" + family_ + "\"";
        return;
    }
    atlas_ = GlyphAtlas::Build(file, height_, kDotsPerInch, &error_);
}

Font::~Font() = default;

// Can be called again for a new device. Any old texture is released first.
gfx::HRESULT Font::InitDeviceObjects(gfx::Device* device) {
    if (!device) return gfx::E_POINTER;
    device_ = device;
    // The device pointer is kept even when there is no atlas. DrawText still refuses, because the
    // atlas is null.
    texture_.Reset();
    if (!atlas_) return gfx::E_FAIL;

    const auto w = static_cast<gfx::UINT>(atlas_->Width());
    const auto h = static_cast<gfx::UINT>(atlas_->Height());
    gfx::HRESULT hr = device->CreateTexture(w, h, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &texture_);
    if (gfx::Failed(hr)) return hr;
    gfx::LockedRect locked;
    hr = texture_->LockRect(0, &locked, nullptr, 0);
    if (gfx::Failed(hr)) {
        texture_.Reset();
        return hr;
    }
    for (gfx::UINT y = 0; y < h; ++y) {
        // Rows are found through Pitch, because it can be larger than 4 bytes times the width.
        auto* row = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
        for (gfx::UINT x = 0; x < w; ++x) {
            // White, with the coverage as alpha: the colour comes from the vertices.
            row[4 * x + 0] = 0xFF;
            row[4 * x + 1] = 0xFF;
            row[4 * x + 2] = 0xFF;
            // Only the fourth byte carries data. The other three are all 0xFF, so their channel
            // order does not matter.
            row[4 * x + 3] = atlas_->CoverageAt(static_cast<int>(x), static_cast<int>(y));
        }
    }
    return texture_->UnlockRect(0);
}

gfx::HRESULT Font::RestoreDeviceObjects() { return gfx::S_OK; }

gfx::HRESULT Font::InvalidateDeviceObjects() { return gfx::S_OK; }

// After this, DrawText returns E_FAIL until InitDeviceObjects runs again.
gfx::HRESULT Font::DeleteDeviceObjects() {
    texture_.Reset();
    device_ = nullptr;
    return gfx::S_OK;
}

// Either output may be null, but not both.
gfx::HRESULT Font::GetTextExtent(std::string_view text, int* width, int* height) const {
    if (!width && !height) return gfx::E_POINTER;
    if (!atlas_) return gfx::E_FAIL;
    MeasureText(*atlas_, text, width, height);
    return gfx::S_OK;
}

gfx::HRESULT Font::DrawText(float x, float y, gfx::Color color, std::string_view text) {
    if (!device_ || !texture_ || !atlas_) return gfx::E_FAIL;
    const std::vector<TextQuad> quads = LayoutText(*atlas_, x, y, text);
    // Text with nothing to draw succeeds without touching the device.
    if (quads.empty()) return gfx::S_OK;

    std::vector<TextVertex> vertices;
    // Six vertices per quad make two triangles sharing the tr–bl diagonal. Three quads give 18
    // vertices and 6 triangles.
    vertices.reserve(quads.size() * 6);
    for (const TextQuad& q : quads) {
        const float x0 = q.x0 - kPixelCentre, y0 = q.y0 - kPixelCentre;
        const float x1 = q.x1 - kPixelCentre, y1 = q.y1 - kPixelCentre;
        const TextVertex tl{x0, y0, 0.0f, 1.0f, color, q.u0, q.v0};
        const TextVertex tr{x1, y0, 0.0f, 1.0f, color, q.u1, q.v0};
        const TextVertex bl{x0, y1, 0.0f, 1.0f, color, q.u0, q.v1};
        const TextVertex br{x1, y1, 0.0f, 1.0f, color, q.u1, q.v1};
        vertices.insert(vertices.end(), {tl, tr, bl, tr, br, bl});
    }

    gfx::Device& d = *device_;
    // The text's states are the caller's with the text's own on top, given and taken back as
    // state blocks: the device sees only what differs, and the caller's state survives.
    gfx::DeviceState caller;
    if (const gfx::HRESULT hr = d.CaptureState(&caller); gfx::Failed(hr)) return hr;
    gfx::DeviceState forText = caller;
    // The caller's values are overwritten only for the states the text needs. Every other state
    // stays as the caller left it.
    for (const auto& s : kTextRenderStates) forText.states.render[s.state] = s.value;
    for (const auto& s : kTextStageStates) forText.states.stage[s.stage][s.type] = s.value;
    // With no programs and no declaration, the device uses the fixed-function path described by
    // the FVF.
    forText.vertexProgram = nullptr;
    forText.fragmentProgram = nullptr;
    // Only stage 0 is changed. The caller's textures on other stages stay bound, but stage 1 is
    // disabled.
    forText.textures[0] = texture_;
    forText.declaration = nullptr;
    forText.fvf = kTextFvf;
    if (const gfx::HRESULT hr = d.ApplyState(&forText); gfx::Failed(hr)) return hr;
    // Drawn from the vertex array in one call. The primitive count is triangles: two per quad.
    const gfx::HRESULT hr = d.DrawPrimitiveUP(gfx::PT_TRIANGLELIST, static_cast<gfx::UINT>(quads.size() * 2), vertices.data(),
                                              sizeof(TextVertex));
    // The caller's state is put back whether or not the draw succeeded, and the draw's result is
    // returned.
    d.ApplyState(&caller);
    return hr;
}

}  // namespace framework
