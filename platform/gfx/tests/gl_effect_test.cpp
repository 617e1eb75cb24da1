// Effects on the GL device: a two-pass technique drawing through its programs and states,
// the state put back afterwards, and a program the GLSL compiler refuses.
#include <string>

#include "effect_test_files.h"
#include "gfx/effect.h"
#include "gl_fixture.h"

namespace gfx::test {
namespace {

class GlEffectTest : public GlTest {
protected:
    // The square -1..1 at depth 0.5 with texture coordinates, as a strip.
    void DrawSquare() {
        struct V {
            float x, y, z, u, v;
        };
        const V square[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
        ASSERT_EQ(device->SetFVF(FVF_XYZ | FVF_TEX1), S_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, square, sizeof(V)), S_OK);
    }

    EffectFolder folder;
};

TEST_F(GlEffectTest, TwoPassesDrawWithTheDeviceTransformsAndLeaveTheStateAsItWas) {
    Ref<Effect> effect;
    std::string error;
    ASSERT_EQ(CreateEffectFromFile(device.get(), folder.Write("two.fx", kTwoPassEffect).c_str(), &effect, &error), S_OK) << error;
    ASSERT_EQ(effect->ValidateTechnique(0), S_OK);
    const Ref<Texture> floor = MakeTexture(4, 4, [](UINT, UINT) { return 0xFFC0C0C0u; });
    ASSERT_EQ(effect->SetTexture("tFLR", floor), S_OK);

    // The square squeezed into the left half of clip space by the world transform alone.
    const Matrix world = MatrixMultiply(MatrixScaling(0.5f, 1.0f, 1.0f), MatrixTranslation(-0.5f, 0.0f, 0.0f));
    ASSERT_EQ(device->SetTransform(TS_WORLD, &world), S_OK);
    ASSERT_EQ(device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), S_OK);
    DeviceState before;
    ASSERT_EQ(device->CaptureState(&before), S_OK);

    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    ASSERT_EQ(passes, 2u);
    for (UINT p = 0; p < passes; ++p) {
        ASSERT_EQ(effect->BeginPass(p), S_OK);
        DrawSquare();
        ASSERT_EQ(effect->EndPass(), S_OK);
    }
    ASSERT_EQ(effect->End(), S_OK);

    const Image image = ReadTarget();
    // Left half: 0xC0 red from the first pass, blue added by the second.
    for (UINT x : {2u, Width / 4, Width / 2 - 3}) {
        const std::uint32_t c = image.At(x, Height / 2);
        EXPECT_NEAR(Red(c), 0xC0, 2) << "x " << x;
        EXPECT_EQ(Green(c), 0) << "x " << x;
        EXPECT_EQ(Blue(c), 0xFF) << "x " << x;
    }
    // Right half: untouched.
    for (UINT x : {Width / 2 + 3, Width - 2}) EXPECT_EQ(image.At(x, Height / 2) & 0xFFFFFF, 0u) << "x " << x;

    DeviceState after;
    ASSERT_EQ(device->CaptureState(&after), S_OK);
    EXPECT_TRUE(after == before);
    DWORD blending = 1;
    ASSERT_EQ(device->GetRenderState(RS_ALPHABLENDENABLE, &blending), S_OK);
    EXPECT_EQ(blending, 0u);
}

TEST_F(GlEffectTest, ParameterChangesBetweenDrawsReachTheProgram) {
    Ref<Effect> effect;
    std::string error;
    ASSERT_EQ(CreateEffectFromFile(device.get(), folder.Write("two.fx", kTwoPassEffect).c_str(), &effect, &error), S_OK) << error;
    ASSERT_EQ(effect->SetTexture("tFLR", MakeTexture(4, 4, [](UINT, UINT) { return 0xFFFFFFFFu; })), S_OK);
    ASSERT_EQ(device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), S_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    DrawSquare();
    // Green instead of red for a second draw: the program sees it once committed.
    ASSERT_EQ(effect->SetVector("Tint", Vec4(0, 1, 0, 1)), S_OK);
    ASSERT_EQ(effect->CommitChanges(), S_OK);
    DrawSquare();
    ASSERT_EQ(effect->EndPass(), S_OK);
    ASSERT_EQ(effect->End(), S_OK);
    const std::uint32_t c = ReadTarget().At(Width / 2, Height / 2);
    EXPECT_EQ(Red(c), 0);
    EXPECT_EQ(Green(c), 0xFF);
}

TEST_F(GlEffectTest, TechniqueWhoseProgramTheCompilerRefusesDoesNotValidate) {
    const std::string text = R"(technique Fixed { pass { Lighting = FALSE; } }
technique Broken {
    pass P {
        FragmentProgram = glsl {
            void main() {
                gfx_FragColor = vec4(1.0) +;   // @
            }
        };
    }
}
)";
    int line = 1;
    for (size_t i = 0; i < text.find("// @"); ++i) line += text[i] == '\n';
    const std::string path = folder.Write("broken.fx", text);
    Ref<Effect> effect;
    std::string error;
    ASSERT_EQ(CreateEffectFromFile(device.get(), path.c_str(), &effect, &error), S_OK) << error;
    EXPECT_EQ(effect->ValidateTechnique(0), S_OK);
    std::string why;
    EXPECT_EQ(effect->ValidateTechnique(1, &why), E_FAIL);
    EXPECT_EQ(why.rfind(path + ":4: the fragment program of pass \"P\" does not build", 0), 0u) << why;
    // The compiler's own message, with the effect file's line number.
    EXPECT_NE(why.find("does not compile"), std::string::npos) << why;
    const std::string n = std::to_string(line);
    EXPECT_TRUE(why.find(":" + n + "(") != std::string::npos || why.find("(" + n + ")") != std::string::npos) << why;

    // As the only technique, the same program fails the load with that message.
    const std::string only = folder.Write("only.fx", text.substr(text.find("technique Broken")));
    EXPECT_EQ(CreateEffectFromFile(device.get(), only.c_str(), &effect, &error), E_FAIL);
    EXPECT_FALSE(effect);
    EXPECT_EQ(error.rfind(only + ":3: ", 0), 0u) << error;
    EXPECT_NE(error.find("does not compile"), std::string::npos) << error;
}

}  // namespace
}  // namespace gfx::test
