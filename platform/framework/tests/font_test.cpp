// The text font: face lookup, glyph atlas, layout and drawing through a device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "framework/font.h"
#include "gfx/memory_device.h"
#include "gfx/recording_device.h"
#include "glyph_atlas.h"

namespace framework {
namespace {


// Checks the font from face lookup to drawing: a requested face name resolves to a font file and a
// glyph atlas, the atlas supplies metrics, coverage and quad layout, and a device receives one
// textured draw per DrawText call. FontAtlas tests use the atlas alone, with no device.
// FontOnDevice runs InitDeviceObjects, then RestoreDeviceObjects, on a DrawSpy and opens a scene
// before any text is drawn. DrawSpy records the state each draw reached the backend with, so a
// test can compare it with the caller's state before and after. A RecordingDevice told to fail its
// next CreateTexture covers the failing path.
TEST(FontFace, ArialResolvesToAMetricCompatibleFace) {
    struct Case {
        gfx::DWORD flags;
        const char* file;
    };
    // Each flag set picks its own file: plain Arial maps to the regular Liberation Sans file and
    // FONT_BOLD to the bold one; only the file name is compared, so the directory it was found in
    // does not matter.
    const Case cases[] = {{0, "LiberationSans-Regular.ttf"}, {FONT_BOLD, "LiberationSans-Bold.ttf"}};
    for (const Case& c : cases) {
        Font font("Arial", 12, c.flags);
        EXPECT_EQ(std::filesystem::path(font.FilePath()).filename(), c.file);
        // LoadError is streamed only when the check fails, to say why the atlas was not built.
        EXPECT_NE(font.Atlas(), nullptr) << font.LoadError();
    }
}

class FontAtlas : public ::testing::Test {
protected:
    Font font{"Arial", 12, FONT_BOLD};
    // Dereferences without a check, so every test here asserts the atlas is non-null before
    // calling it.
    const GlyphAtlas& atlas() { return *font.Atlas(); }
};

// Twelve points are 12/72 inch; at 96 dots per inch that is 12 x 96 / 72 = 16 pixels, the em size
// every expected value below is scaled by.
TEST_F(FontAtlas, TwelvePointsAt96DotsPerInchAreSixteenPixelsToTheEm) {
    ASSERT_NE(font.Atlas(), nullptr);
    // Liberation Sans: ascender 0.905 em, line spacing 1.149 em.
    EXPECT_NEAR(atlas().Ascender(), 16 * 0.905, 1.0);
    // 16 x 1.149 = 18.384, so about 18 px; with the one-pixel tolerance the ascender, 16 x 0.905 =
    // 14.48, may come out as 14 or 15.
    EXPECT_NEAR(atlas().LineHeight(), 16 * 1.149, 1.0);
    const Glyph& h = atlas().Find('H');
    EXPECT_NEAR(h.height, 16 * 0.729, 1.0);  // cap height
    EXPECT_GT(h.advance, 0);
    // A character the atlas lacks is drawn as '?'.
    EXPECT_EQ(atlas().Find(U'\u4E00').advance, atlas().Find('?').advance);
    // A space moves the pen but has no ink, so its rectangle is zero wide.
    EXPECT_EQ(atlas().Find(' ').width, 0);
}

TEST_F(FontAtlas, GlyphCoverageIsInkInsideItsRectangleOnly) {
    ASSERT_NE(font.Atlas(), nullptr);
    const Glyph& i = atlas().Find('I');  // a solid bar: full coverage in its middle
    // x and y are the glyph's top-left corner in the atlas, so this samples the centre of its
    // rectangle.
    EXPECT_EQ(atlas().CoverageAt(i.x + i.width / 2, i.y + i.height / 2), 255);
    // The pixel row above every glyph is blank, so neighbours never bleed into each other.
    for (int x = i.x - 1; x <= i.x + i.width; ++x) EXPECT_EQ(atlas().CoverageAt(x, i.y - 1), 0);
}

TEST_F(FontAtlas, LayoutPutsGlyphsOnTheBaselineAndBreaksLines) {
    ASSERT_NE(font.Atlas(), nullptr);
    // The pen starts at (2, 20); the text has two lines, "HH" and "H", and the newline yields no
    // quad, so there are three quads.
    const auto quads = LayoutText(atlas(), 2, 20, "HH\nH");
    ASSERT_EQ(quads.size(), 3u);
    const Glyph& h = atlas().Find('H');
    // The baseline sits Ascender below the line's top, and h.top is how far the glyph rises above
    // the baseline, so the quad starts at 20 + Ascender - top.
    const float top = static_cast<float>(20 + atlas().Ascender() - h.top);
    // h.left is the offset from the pen to the glyph's left edge.
    EXPECT_EQ(quads[0].x0, static_cast<float>(2 + h.left));
    EXPECT_EQ(quads[0].y0, top);
    EXPECT_EQ(quads[0].x1 - quads[0].x0, static_cast<float>(h.width));
    // The second H starts one advance further on, not one width, so spacing between glyphs comes
    // from the advance.
    EXPECT_EQ(quads[1].x0, quads[0].x0 + static_cast<float>(h.advance));
    EXPECT_EQ(quads[1].y0, top);
    EXPECT_EQ(quads[2].x0, quads[0].x0);  // back at x
    // The newline returns the pen to the starting x and moves it down by exactly one LineHeight.
    EXPECT_EQ(quads[2].y0, top + static_cast<float>(atlas().LineHeight()));
    // Texture coordinates frame the glyph's texels.
    EXPECT_FLOAT_EQ(quads[0].u0 * static_cast<float>(atlas().Width()), static_cast<float>(h.x));
    // u and v are normalised by the atlas size, so multiplying back gives texel positions; v1 is
    // the bottom edge.
    EXPECT_FLOAT_EQ(quads[0].v1 * static_cast<float>(atlas().Height()), static_cast<float>(h.y + h.height));

    int w = 0, hgt = 0;
    // Measured without a device: the width is the longer line's advances, 2 x advance, and the
    // height is one LineHeight per line, two lines here.
    ASSERT_EQ(font.GetTextExtent("HH\nH", &w, &hgt), gfx::S_OK);
    EXPECT_EQ(w, 2 * h.advance);
    EXPECT_EQ(hgt, 2 * atlas().LineHeight());
}

// A memory device that remembers the state every text draw ran with.
class DrawSpy : public gfx::MemoryDevice {
public:
    // One record per DoDrawPrimitiveUP call, holding the device state as it stood at that moment.
    struct Draw {
        gfx::UINT primitives = 0;
        gfx::UINT stride = 0;
        gfx::DWORD fvf = 0;
        gfx::Ref<gfx::BaseTexture> texture;
        // True when a vertex or a fragment program was bound; text is expected to draw with
        // neither.
        bool programs = true;
        // Holds only the render states listed in DoDrawPrimitiveUP.
        std::map<gfx::RenderState, gfx::DWORD> render;
        std::map<gfx::TextureStageState, gfx::DWORD> stage0;
        gfx::DWORD stage1ColorOp = 0;
    };
    std::vector<Draw> draws;
    // The last vertex format the backend received, copied into each Draw because the draw call
    // itself does not carry it.
    gfx::DWORD fvf = 0;

protected:
    // Seen where the draw reaches the backend, after the device's checks let it through.
    gfx::HRESULT DoSetFVF(gfx::DWORD f) override {
        fvf = f;
        // Forwarded so the memory device still keeps its own vertex format.
        return MemoryDevice::DoSetFVF(f);
    }
    gfx::HRESULT DoDrawPrimitiveUP(gfx::PrimitiveType type, gfx::UINT count, const void* vertices, gfx::UINT stride) override {
        Draw d;
        d.primitives = count;
        d.stride = stride;
        d.fvf = fvf;
        // The texture bound to stage 0 at draw time; the font unbinds it afterwards, so it is kept
        // here for inspection.
        d.texture = gfx::Ref<gfx::BaseTexture>::Share(TextureAt(0));
        d.programs = VertexProgram() || FragmentProgram();
        for (auto rs : {gfx::RS_ALPHABLENDENABLE, gfx::RS_SRCBLEND, gfx::RS_DESTBLEND, gfx::RS_ZENABLE, gfx::RS_LIGHTING,
                        gfx::RS_FILLMODE})
            d.render[rs] = RenderStateValue(rs);
        for (auto ts : {gfx::TSS_COLOROP, gfx::TSS_COLORARG1, gfx::TSS_COLORARG2, gfx::TSS_ALPHAOP, gfx::TSS_ALPHAARG1,
                        gfx::TSS_ALPHAARG2})
            d.stage0[ts] = TextureStageValue(0, ts);
        d.stage1ColorOp = TextureStageValue(1, gfx::TSS_COLOROP);
        draws.push_back(std::move(d));
        // Recording does not stop the draw; it still runs on the memory device.
        return MemoryDevice::DoDrawPrimitiveUP(type, count, vertices, stride);
    }
};

class FontOnDevice : public ::testing::Test {
protected:
    // Each step asserts, so a failure ends the test before anything is drawn.
    void SetUp() override {
        ASSERT_EQ(font.InitDeviceObjects(&device), gfx::S_OK) << font.LoadError();
        ASSERT_EQ(font.RestoreDeviceObjects(), gfx::S_OK);
        ASSERT_EQ(device.BeginScene(), gfx::S_OK);  // text is drawn inside a scene
    }
    Font font{"Arial", 12, FONT_BOLD};
    DrawSpy device;
};

TEST_F(FontOnDevice, TheTextureIsWhiteWithCoverageAsAlpha) {
    // One character is enough: the texture holds the whole atlas, and it is compared texel by
    // texel below.
    ASSERT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "I"), gfx::S_OK);
    ASSERT_EQ(device.draws.size(), 1u);
    auto* texture = dynamic_cast<gfx::Texture*>(device.draws[0].texture.Get());
    ASSERT_NE(texture, nullptr);
    const GlyphAtlas& atlas = *font.Atlas();
    const gfx::SurfaceDesc& desc = texture->Desc();
    EXPECT_EQ(desc.format, gfx::FMT_A8R8G8B8);
    EXPECT_EQ(desc.pool, gfx::POOL_MANAGED);
    // Texture size equals atlas size, so texel (x, y) corresponds to CoverageAt(x, y).
    ASSERT_EQ(desc.width, static_cast<gfx::UINT>(atlas.Width()));
    ASSERT_EQ(desc.height, static_cast<gfx::UINT>(atlas.Height()));

    gfx::LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, gfx::LOCK_READONLY), gfx::S_OK);
    int mismatches = 0;
    for (int y = 0; y < atlas.Height(); ++y) {
        // Rows lie Pitch bytes apart, which may be more than 4 x width.
        const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
        for (int x = 0; x < atlas.Width(); ++x) {
            // Four bytes per A8R8G8B8 texel; bytes 0 to 2 must all be 0xFF and byte 3, read as
            // alpha, must equal the coverage.
            const std::uint8_t* p = row + 4 * x;
            // Mismatches are counted, not expected one by one, so a wrong texture gives one
            // failure instead of one per texel.
            if (p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF || p[3] != atlas.CoverageAt(x, y)) ++mismatches;
        }
    }
    texture->UnlockRect(0);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(FontOnDevice, DrawTextDrawsTwoPreTransformedTrianglesPerVisibleCharacter) {
    ASSERT_EQ(font.DrawText(2, 0, 0xFFFFFF00, "60.00 fps\n(a b)"), gfx::S_OK);
    ASSERT_EQ(device.draws.size(), 1u);
    // "60.00fps" and "(ab)": 12 characters with ink; spaces and the line break have none.
    EXPECT_EQ(device.draws[0].primitives, 24u);
    EXPECT_EQ(device.draws[0].fvf, gfx::FVF_XYZRHW | gfx::FVF_DIFFUSE | gfx::FVF_TEX1);
    // 28 bytes = x, y, z, rhw as four floats (16) + one DWORD diffuse colour (4) + one u, v pair
    // (8).
    EXPECT_EQ(device.draws[0].stride, 28u);
    // Text with no ink succeeds but draws nothing, so the count stays at one.
    EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, ""), gfx::S_OK);
    EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "   "), gfx::S_OK);
    EXPECT_EQ(device.draws.size(), 1u);
}

TEST_F(FontOnDevice, DrawingSetsTextStatesAndPutsTheCallersStatesBack) {
    // States as a scene may leave them: depth test on, blending off, lighting on, wireframe.
    device.SetRenderState(gfx::RS_ZENABLE, 1);
    device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
    device.SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_ONE);
    device.SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_ZERO);
    device.SetRenderState(gfx::RS_LIGHTING, 1);
    device.SetRenderState(gfx::RS_FILLMODE, gfx::FILL_WIREFRAME);
    // Stage values are chosen to differ from the text setup, so a value left unrestored shows up
    // below.
    device.SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
    device.SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
    device.SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_TFACTOR);
    device.SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_MODULATE);

    // The colour reaches the pixels only through the diffuse vertex colour, which stage 0
    // multiplies with the texture.
    ASSERT_EQ(font.DrawText(0, 0, 0xFF000000, "Press F1 for help"), gfx::S_OK);
    ASSERT_EQ(device.draws.size(), 1u);
    const DrawSpy::Draw& d = device.draws[0];
    // While drawing: colour and alpha = texture x diffuse, source-alpha blending, no depth
    // test, no lighting, solid, fixed function, one stage.
    EXPECT_EQ(d.render.at(gfx::RS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(d.render.at(gfx::RS_SRCBLEND), gfx::BLEND_SRCALPHA);
    EXPECT_EQ(d.render.at(gfx::RS_DESTBLEND), gfx::BLEND_INVSRCALPHA);
    EXPECT_EQ(d.render.at(gfx::RS_ZENABLE), 0u);
    EXPECT_EQ(d.render.at(gfx::RS_LIGHTING), 0u);
    EXPECT_EQ(d.render.at(gfx::RS_FILLMODE), gfx::FILL_SOLID);
    EXPECT_EQ(d.stage0.at(gfx::TSS_COLOROP), gfx::TOP_MODULATE);
    EXPECT_EQ(d.stage0.at(gfx::TSS_COLORARG1), gfx::TA_TEXTURE);
    EXPECT_EQ(d.stage0.at(gfx::TSS_COLORARG2), gfx::TA_DIFFUSE);
    EXPECT_EQ(d.stage0.at(gfx::TSS_ALPHAOP), gfx::TOP_MODULATE);
    EXPECT_EQ(d.stage0.at(gfx::TSS_ALPHAARG1), gfx::TA_TEXTURE);
    EXPECT_EQ(d.stage0.at(gfx::TSS_ALPHAARG2), gfx::TA_DIFFUSE);
    EXPECT_EQ(d.stage1ColorOp, gfx::TOP_DISABLE);
    EXPECT_FALSE(d.programs);

    // Afterwards every state is the caller's again.
    EXPECT_EQ(device.RenderStateValue(gfx::RS_ZENABLE), 1u);
    EXPECT_EQ(device.RenderStateValue(gfx::RS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(device.RenderStateValue(gfx::RS_SRCBLEND), gfx::BLEND_ONE);
    EXPECT_EQ(device.RenderStateValue(gfx::RS_DESTBLEND), gfx::BLEND_ZERO);
    EXPECT_EQ(device.RenderStateValue(gfx::RS_LIGHTING), 1u);
    EXPECT_EQ(device.RenderStateValue(gfx::RS_FILLMODE), gfx::FILL_WIREFRAME);
    EXPECT_EQ(device.TextureStageValue(0, gfx::TSS_COLOROP), gfx::TOP_SELECTARG1);
    EXPECT_EQ(device.TextureStageValue(0, gfx::TSS_ALPHAOP), gfx::TOP_DISABLE);
    EXPECT_EQ(device.TextureStageValue(0, gfx::TSS_COLORARG2), gfx::TA_TFACTOR);
    EXPECT_EQ(device.TextureStageValue(1, gfx::TSS_COLOROP), gfx::TOP_MODULATE);
    // Stage 0 had no texture before the draw, so the unbound texture afterwards is the caller's
    // state as well.
    EXPECT_EQ(device.TextureAt(0), nullptr);
}

TEST_F(FontOnDevice, DeletedObjectsDrawNothingUntilMadeAgain) {
    // Invalidate comes before Delete, undoing Restore and Init in reverse order.
    ASSERT_EQ(font.InvalidateDeviceObjects(), gfx::S_OK);
    ASSERT_EQ(font.DeleteDeviceObjects(), gfx::S_OK);
    // With device objects gone, DrawText reports failure and no draw reaches the backend.
    EXPECT_TRUE(gfx::Failed(font.DrawText(0, 0, 0xFFFFFFFF, "x")));
    EXPECT_TRUE(device.draws.empty());
    // InitDeviceObjects alone, without RestoreDeviceObjects, is enough for the next DrawText to
    // succeed.
    ASSERT_EQ(font.InitDeviceObjects(&device), gfx::S_OK);
    EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "x"), gfx::S_OK);
    EXPECT_EQ(device.draws.size(), 1u);
}

TEST(FontFailure, ATextureThatCannotBeMadeFailsInit) {
    Font font("Arial", 12, FONT_BOLD);
    gfx::RecordingDevice device;
    // Only the next CreateTexture call fails, and InitDeviceObjects passes its code back
    // unchanged.
    device.FailNext("CreateTexture", gfx::ERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(font.InitDeviceObjects(&device), gfx::ERR_OUTOFVIDEOMEMORY);
    // After a failed Init the font cannot draw.
    EXPECT_TRUE(gfx::Failed(font.DrawText(0, 0, 0xFFFFFFFF, "x")));
}

}  // namespace
}  // namespace framework
