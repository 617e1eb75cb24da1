// The emulated fixed-function pipeline on the GL device: lights, alpha test, texture
// coordinates and their transforms, specular and fog.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "gl_device_impl.h"
#include "gl_fixture.h"

namespace gfx::test {
namespace {

// Shared helpers for the lighting tests, which draw into the 64 by 64 target of GlTest and read
// pixel (32, 32), its middle.
class GlFixedFunctionTest : public GlTest {
protected:
    // A quad over all of clip space at depth 0.5 with normal (0, 0, -1), facing the viewer.
    void DrawLitQuad(bool withNormal = true) {
        // Position then normal, 24 bytes; both draw paths pass sizeof(V) as the stride, so the
        // normals sit in the data even when the format leaves them out.
        struct V {
            float x, y, z, nx, ny, nz;
        };
        const V quad[4] = {{-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1}, {1, -1, 0.5f, 0, 0, -1}};
        // Culling is off so the strip is drawn whichever way its vertices turn on screen.
        device->SetRenderState(RS_CULLMODE, CULL_NONE);
        if (withNormal) {
            device->SetFVF(FVF_XYZ | FVF_NORMAL);
            ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(V)), S_OK);
        } else {
            // The same positions without normals: the stride skips them.
            device->SetFVF(FVF_XYZ);
            ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(V)), S_OK);
        }
    }
    // Diffuse and ambient are white, so a pixel shows the light's colour times the lighting term,
    // and the ambient render state unchanged; emissive is value-initialised unless a test passes
    // one.
    void WhiteMaterial(ColorValue emissive = {}) {
        Material m;
        m.Diffuse = m.Ambient = {1, 1, 1, 1};
        m.Emissive = emissive;
        device->SetMaterial(&m);
    }
    // Diffuse (1, 0.5, 0) gives each channel its own expected value: red 255 times the lighting
    // term, green half of that, blue 0.
    Light Directional(float x, float y, float z) {
        Light l;
        l.Type = LIGHT_DIRECTIONAL;
        l.Diffuse = {1, 0.5f, 0, 1};
        l.Direction = {x, y, z};
        return l;
    }
};

TEST_F(GlFixedFunctionTest, DirectionalLightShadesByTheAngleToTheNormal) {
    WhiteMaterial();
    const float angle = std::numbers::pi_v<float> / 3;
    struct Case {
        Light light;
        double scale;
    };
    // The normal (0, 0, -1) is lit by max(0, -d · n): direction (0, 0, 1) gives 1, a direction
    // pi/3 away from it gives cos(pi/3) = 0.5, and (0, 0, -1) points away from the surface and
    // gives 0.
    const Case cases[] = {{Directional(0, 0, 1), 1.0}, {Directional(std::sin(angle), 0, std::cos(angle)), 0.5}, {Directional(0, 0, -1), 0.0}};
    for (const Case& c : cases) {
        device->SetLight(0, &c.light);
        device->LightEnable(0, 1);
        // Cleared to blue before each case: blue must then read 0, which shows the quad covered
        // the pixel even in the case lit to black.
        device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
        DrawLitQuad();
        const std::uint32_t p = ReadTarget().At(32, 32);
        // The tolerance of 1 allows for rounding, since green expects 127.5 at full light.
        EXPECT_NEAR(Red(p), 255 * c.scale, 1) << "scale " << c.scale;
        EXPECT_NEAR(Green(p), 127.5 * c.scale, 1) << "scale " << c.scale;
        EXPECT_EQ(Blue(p), 0);
    }

    // With the only light off, lighting still runs: the pixel is the ambient state times the white
    // material ambient, exactly 0x404040.
    device->SetRenderState(RS_AMBIENT, 0x00404040);
    device->LightEnable(0, 0);
    device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    DrawLitQuad();
    EXPECT_EQ(ReadTarget().At(32, 32) & 0xFFFFFF, 0x404040u);
}

TEST_F(GlFixedFunctionTest, PointLightFadesWithDistanceAndRange) {
    WhiteMaterial();
    // Lighting is per vertex: the quad's corners are lit and the colour between them is blended.
    struct Case {
        float lightZ;
        float range;
        double red;
    };
    // Corner (1, 1, 0.5) and light (0, 0, -0.5) differ by (1, 1, 1): distance sqrt(3), cosine to
    // the normal 1/sqrt(3), and 1/d^2 = 1/3, so red is 255 / (3 sqrt(3)), about 49. All four
    // corners match by symmetry, so the centre gets the same value. Range 1.5 is below sqrt(3),
    // about 1.73, so the third case is unlit.
    const Case cases[] = {
        {-0.5f, 10, 255 * (1 / std::sqrt(3.0)) / 3},  // corners sqrt(3) away, light at cos 1/sqrt(3), 1/d^2
        {-1.5f, 10, 255 * (2 / std::sqrt(6.0)) / 6},  // sqrt(6) away
        {-0.5f, 1.5f, 0},                             // out of range
    };
    for (const Case& c : cases) {
        Light l;
        l.Type = LIGHT_POINT;
        l.Diffuse = {1, 1, 1, 1};
        l.Position = {0, 0, c.lightZ};
        l.Range = c.range;
        // A quadratic attenuation of 1 is where the 1/d^2 of the cases comes from.
        l.Attenuation2 = 1;
        device->SetLight(0, &l);
        device->LightEnable(0, 1);
        device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
        DrawLitQuad();
        EXPECT_NEAR(Red(ReadTarget().At(32, 32)), c.red, 1.5) << "light at z " << c.lightZ << ", range " << c.range;
    }
}

TEST_F(GlFixedFunctionTest, LightingWithoutNormalsLeavesAmbientAndEmissive) {
    // Emissive green 0.5 adds about 128 to green only.
    WhiteMaterial({0, 0.5f, 0, 0});
    const Light light = Directional(0, 0, 1);
    device->SetLight(0, &light);
    device->LightEnable(0, 1);
    device->SetRenderState(RS_AMBIENT, 0x00202020);
    // No clear is needed because the quad covers the whole target. Without normals the light adds
    // nothing: red and blue show only the ambient 0x20, and green shows ambient plus emissive,
    // 0x20 + 128.
    DrawLitQuad(false);
    const std::uint32_t p = ReadTarget().At(32, 32);
    EXPECT_EQ(Red(p), 0x20);
    EXPECT_NEAR(Green(p), 0x20 + 128, 1);
    EXPECT_EQ(Blue(p), 0x20);
}

TEST_F(GlFixedFunctionTest, AlphaTestDiscardsByReference) {
    // Texel 0, the left half, is white with alpha 0x40; texel 1, the right half, is white with
    // alpha 0xC0.
    Ref<Texture> texture = MakeTexture(2, 1, [](UINT x, UINT) { return x ? 0xC0FFFFFFu : 0x40FFFFFFu; });
    device->SetTexture(0, texture);
    // Colour and alpha come from the texture alone, so the alpha test sees the texel alpha.
    ShowTextureOnly();
    device->SetRenderState(RS_ALPHATESTENABLE, 1);
    device->SetRenderState(RS_ALPHAREF, 0x80);
    // With GREATEREQUAL against 0x80, 0x40 fails and leaves the blue clear at x = 10, while 0xC0
    // passes and draws white at x = 50; CMP_LESS below swaps the two.
    device->SetRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
    device->Clear(CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    DrawQuad(0, 0, Width, Height);
    Image image = ReadTarget();
    EXPECT_EQ(image.At(10, 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.At(50, 10) & 0xFFFFFF, 0xFFFFFFu);

    device->SetRenderState(RS_ALPHAFUNC, CMP_LESS);
    device->Clear(CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    DrawQuad(0, 0, Width, Height);
    image = ReadTarget();
    EXPECT_EQ(image.At(10, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.At(50, 10) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(GlFixedFunctionTest, TextureCoordinatesFollowIndexTransformAndGeneration) {
    // Left texel red, right texel blue.
    Ref<Texture> texture = MakeTexture(2, 1, [](UINT x, UINT) { return x ? 0xFF0000FFu : 0xFFFF0000u; });
    device->SetTexture(0, texture);
    ShowTextureOnly();
    // Columns 10 and 50 lie in the left and right halves, and exact colours are expected, so each
    // half must show one texel unmixed.
    auto left = [&] { return ReadTarget().At(10, 32) & 0xFFFFFF; };
    auto right = [&] { return ReadTarget().At(50, 32) & 0xFFFFFF; };

    DrawQuad(0, 0, Width, Height);
    EXPECT_EQ(left(), 0xFF0000u);
    EXPECT_EQ(right(), 0x0000FFu);

    // u + 0.5 by the texture transform (row 3 translates two coordinates), wrapping around.
    Matrix shift(1.0f);
    // For two coordinates the vector is (u, v, 1), so [2][0] adds 0.5 to u. Left u in [0, 0.5)
    // becomes [0.5, 1) and shows blue; right u becomes [1, 1.5), which wraps to red.
    shift[2][0] = 0.5f;
    device->SetTransform(TS_TEXTURE0, &shift);
    device->SetTextureStageState(0, TSS_TEXTURETRANSFORMFLAGS, TTFF_COUNT2);
    DrawQuad(0, 0, Width, Height);
    EXPECT_EQ(left(), 0x0000FFu);
    EXPECT_EQ(right(), 0xFF0000u);
    // Switched off again so the shift does not carry into the following draws.
    device->SetTextureStageState(0, TSS_TEXTURETRANSFORMFLAGS, TTFF_DISABLE);

    // Stage 0 reading the second set of the vertex, whose u runs right to left.
    struct V {
        float x, y, z, rhw, u0, v0, u1, v1;
    };
    // Set 0 is zero everywhere and would paint the whole quad red. Set 1 has u = 1 on the left and
    // 0 on the right, so blue on the left and red on the right show that set 1 was read.
    const V quad[4] = {{0, 0, 0.5f, 1, 0, 0, 1, 0}, {64, 0, 0.5f, 1, 0, 0, 0, 0}, {0, 64, 0.5f, 1, 0, 0, 1, 1}, {64, 64, 0.5f, 1, 0, 0, 0, 1}};
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    device->SetTextureStageState(0, TSS_TEXCOORDINDEX, 1);
    device->SetFVF(FVF_XYZRHW | FVF_TEX2);
    ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(V)), S_OK);
    EXPECT_EQ(left(), 0x0000FFu);
    EXPECT_EQ(right(), 0xFF0000u);

    // Coordinates from the eye-space position: u = x / 2 + 1/2 over a clip-space quad.
    Matrix half(1.0f);
    half[0][0] = 0.5f;
    // Row 3 translates the four-component eye position, giving u = 0.5 x + 0.5. Pixel 10 has x
    // about -0.67 and u about 0.17, so it is red; pixel 50 has x about 0.58 and u about 0.79, so
    // it is blue.
    half[3][0] = 0.5f;
    device->SetTransform(TS_TEXTURE0, &half);
    device->SetTextureStageState(0, TSS_TEXTURETRANSFORMFLAGS, TTFF_COUNT2);
    device->SetTextureStageState(0, TSS_TEXCOORDINDEX, TCI_CAMERASPACEPOSITION);
    device->SetRenderState(RS_LIGHTING, 0);
    // The strip starts on the right, unlike the other quads; the coordinates come from positions,
    // so vertex order does not change the picture.
    const float clipQuad[4][3] = {{1, 1, 0.5f}, {-1, 1, 0.5f}, {1, -1, 0.5f}, {-1, -1, 0.5f}};
    device->SetFVF(FVF_XYZ);
    ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, clipQuad, sizeof(clipQuad[0])), S_OK);
    EXPECT_EQ(left(), 0xFF0000u);
    EXPECT_EQ(right(), 0x0000FFu);
}

TEST_F(GlFixedFunctionTest, SpecularAddsWhenEnabled) {
    struct V {
        float x, y, z, rhw;
        DWORD diffuse, specular;
    };
    // Each vertex has diffuse 0x400000 and specular 0x002000, so their sum differs from the
    // diffuse in green only.
    const V quad[4] = {{0, 0, 0.5f, 1, 0xFF400000, 0xFF002000}, {64, 0, 0.5f, 1, 0xFF400000, 0xFF002000},
                       {0, 64, 0.5f, 1, 0xFF400000, 0xFF002000}, {64, 64, 0.5f, 1, 0xFF400000, 0xFF002000}};
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    device->SetFVF(FVF_XYZRHW | FVF_DIFFUSE | FVF_SPECULAR);
    // There is no clear between the two draws; each covers the whole target and replaces the
    // pixel.
    for (DWORD enable : {0u, 1u}) {
        device->SetRenderState(RS_SPECULARENABLE, enable);
        ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(V)), S_OK);
        EXPECT_EQ(ReadTarget().At(32, 32) & 0xFFFFFF, enable ? 0x402000u : 0x400000u);
    }
}

TEST_F(GlFixedFunctionTest, LinearFogMixesTowardTheFogColour) {
    struct V {
        float x, y, z;
        DWORD color;
    };
    const V quad[4] = {{-1, 1, 0.5f, 0xFF000000}, {1, 1, 0.5f, 0xFF000000}, {-1, -1, 0.5f, 0xFF000000}, {1, -1, 0.5f, 0xFF000000}};
    device->SetRenderState(RS_LIGHTING, 0);
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    device->SetRenderState(RS_FOGENABLE, 1);
    device->SetRenderState(RS_FOGCOLOR, 0x00FFFFFF);
    // Start and end are floats passed as their bit patterns. The linear factor is (end - depth) /
    // (end - start) = (1 - 0.5) / 1 = 0.5, so half of the black vertex colour and half of the
    // white fog colour remain.
    device->SetRenderState(RS_FOGSTART, FloatBits(0.0f));
    device->SetRenderState(RS_FOGEND, FloatBits(1.0f));
    device->SetFVF(FVF_XYZ | FVF_DIFFUSE);
    // Both modes are set off first in each round, so only the mode under test is linear; otherwise
    // the vertex mode from the first round would still be on in the second.
    for (RenderState mode : {RS_FOGVERTEXMODE, RS_FOGTABLEMODE}) {
        device->SetRenderState(RS_FOGVERTEXMODE, FOG_NONE);
        device->SetRenderState(RS_FOGTABLEMODE, FOG_NONE);
        device->SetRenderState(mode, FOG_LINEAR);
        device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
        ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(V)), S_OK);
        const std::uint32_t p = ReadTarget().At(32, 32);
        EXPECT_NEAR(Red(p), 128, 1) << "mode " << mode;  // half way from black to white at depth 0.5
        // White fog mixes all channels alike; any of the blue clear colour showing through would
        // make blue differ from red.
        EXPECT_EQ(Red(p), Blue(p));
    }
}

TEST_F(GlFixedFunctionTest, AStateSeenBeforeGeneratesNoSource) {
    // The cast reaches the implementation type to read its program cache, whose SourcesGenerated
    // counts the shader sources generated so far.
    const gl::FixedFunctionCache& cache = static_cast<gl::GlDeviceImpl&>(*device).FixedPrograms();
    device->SetRenderState(RS_LIGHTING, 0);
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    // Each call draws a grey quad over the whole target and returns the running count.
    auto draw = [&] {
        DrawQuad(0, 0, Width, Height, 0xFF808080);
        return cache.SourcesGenerated();
    };
    const size_t first = draw();
    EXPECT_GE(first, 2u) << "a vertex and a fragment program for the first state";
    EXPECT_EQ(draw(), first) << "the same state again";
    // Values that reach the programs as numbers leave the code as it is.
    device->SetRenderState(RS_TEXTUREFACTOR, 0xFF102030);
    device->SetRenderState(RS_AMBIENT, 0xFF404040);
    const Matrix moved = MatrixTranslation(1, 2, 3);
    device->SetTransform(TS_WORLD, &moved);
    EXPECT_EQ(draw(), first);

    // A state that changes the code is generated once, and coming back costs nothing.
    device->SetRenderState(RS_SPECULARENABLE, 1);
    const size_t second = draw();
    EXPECT_GT(second, first);
    EXPECT_EQ(draw(), second);
    // This is back to the first state, so its cached programs are reused and the count stays at
    // second.
    device->SetRenderState(RS_SPECULARENABLE, 0);
    EXPECT_EQ(draw(), second);
    EXPECT_EQ(ReadTarget().At(32, 32) & 0xFFFFFF, 0x808080u) << "the program found again draws its state";
}


// A fragment program that may discard keeps the renderer from testing depth before shading,
// so the generated program discards only while the alpha test can refuse something; the
// test still refuses what it should.
TEST(GlFixedFunctionSource, DiscardsOnlyWhileTheAlphaTestCanRefuse) {
    // The test is a plain substring search of the generated text, so the word discard appearing
    // anywhere in it counts.
    gl::FixedFunctionState state;
    state.fvf = FVF_XYZ | FVF_DIFFUSE;
    state.alphaTest = false;
    EXPECT_EQ(gl::FixedFragmentSource(state).find("discard"), std::string::npos);
    state.alphaTest = true;
    EXPECT_NE(gl::FixedFragmentSource(state).find("discard"), std::string::npos);
}

TEST_F(GlFixedFunctionTest, TheAlphaTestStillRefusesAndAlwaysPasses) {
    device->SetRenderState(RS_LIGHTING, 0);
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    // Alpha comes from the vertex colour, so every fragment of the quad below has alpha 0x40.
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    device->SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
    struct alpha_case {
        bool enable;
        DWORD func;
        bool drawn;  // a fragment of alpha 0x40 against the reference 0x80
    };
    // With the test disabled the quad is drawn whatever the function is; GREATER refuses 0x40
    // against 0x80; LESS and ALWAYS pass it.
    for (const alpha_case c : {alpha_case{false, CMP_GREATER, true}, alpha_case{true, CMP_GREATER, false},
                               alpha_case{true, CMP_LESS, true}, alpha_case{true, CMP_ALWAYS, true}}) {
        device->SetRenderState(RS_ALPHATESTENABLE, c.enable);
        device->SetRenderState(RS_ALPHAFUNC, c.func);
        device->SetRenderState(RS_ALPHAREF, 0x80);
        device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
        DrawQuad(0, 0, Width, Height, 0x40FF0000);
        // Red 0xFF means the red quad was drawn, since the blue clear has red 0.
        EXPECT_EQ(Red(ReadTarget().At(32, 32)) == 0xFF, c.drawn) << "enabled " << c.enable << ", function " << c.func;
    }
}

}  // namespace
}  // namespace gfx::test
