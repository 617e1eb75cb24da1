// Effects on the memory device: passes applied through the device's calls, parameters
// reaching the programs, validation, and the device state put back by End.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect_test_files.h"
#include "gfx/effect.h"
#include "gfx/memory_device.h"

namespace gfx::test {
namespace {

// Two techniques: "Lit" draws with programs in two passes; "Plain" sets states only.
constexpr const char* kEffect = R"(float    Shine = 20;
float4   Tint = {1, 0.5, 0.25, 1};
float4x4 mENV;
float4   Unused;
texture  tFLR;
texture  tCAU;

technique Lit {
    pass Base {
        CullMode = NONE;
        ZFunc = ALWAYS;
        Stage[0].ColorOp = SELECTARG1;
        Sampler[0].MinFilter = LINEAR;
        Texture[0] = tCAU;
        Sampler[tFLR].MagFilter = LINEAR;
        VertexProgram = glsl {
            layout(location = GFX_POSITION) in vec3 position;
            uniform mat4 mENV;
            void main() { gl_Position = mENV * vec4(position, 1.0); }
        };
        FragmentProgram = glsl {
            uniform vec4 Tint;
            uniform float Shine;
            uniform sampler2D tFLR;
            void main() { gfx_FragColor = texture(tFLR, gfx_TexCoord[0].xy) * Tint * Shine; }
        };
    }
    pass Glow {
        AlphaBlendEnable = TRUE;
        SrcBlend = ONE;
        DestBlend = ONE;
        FragmentProgram = glsl {
            uniform vec3 Tint;
            void main() { gfx_FragColor = vec4(Tint, 1.0); }
        };
    }
}
technique Plain {
    pass { Lighting = FALSE; Texture[1] = tFLR; }
}
)";

// Fixture that loads kEffect from a file in its own folder onto a memory device before each test,
// reporting the loader's error text if that fails.
class EffectOnMemoryDevice : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // ASSERT inside SetUp stops the test when the effect does not load.
        ASSERT_EQ(CreateEffectFromFile(&device, folder.Write("lit.fx", kEffect).c_str(), &effect, &error), S_OK) << error;
    }
    Ref<Texture> MakeTexture() {
        Ref<Texture> t;
        EXPECT_EQ(device.CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), S_OK);
        return t;
    }
    // Gives an empty vector when the program holds no value for name, so the comparisons below
    // fail with a printed diff instead of dereferencing null.
    std::vector<float> Floats(Program* program, const char* name) {
        const std::vector<float>* v = device.ProgramFloatsValue(program, name);
        return v ? *v : std::vector<float>{};
    }

    // Members are destroyed in reverse order, so effect goes before the device it was created on
    // and the device before the folder.
    EffectFolder folder;
    MemoryDevice device;
    Ref<Effect> effect;
};

// Pass Base of Lit: each state set in the file shows on the device after BeginPass; Texture[0] =
// tCAU binds whatever texture the effect holds for tCAU, and Sampler[tFLR] targets the sampler of
// the program's tFLR uniform rather than a stage number.
TEST_F(EffectOnMemoryDevice, BeginPassAppliesTheStatesTexturesAndPrograms) {
    const Ref<Texture> caustics = MakeTexture();
    ASSERT_EQ(effect->SetTexture("tCAU", caustics), S_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    // Lit, the first technique, is current after loading and has two passes.
    EXPECT_EQ(passes, 2u);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    EXPECT_EQ(device.RenderStateValue(RS_CULLMODE), static_cast<DWORD>(CULL_NONE));
    EXPECT_EQ(device.RenderStateValue(RS_ZFUNC), static_cast<DWORD>(CMP_ALWAYS));
    EXPECT_EQ(device.TextureStageValue(0, TSS_COLOROP), static_cast<DWORD>(TOP_SELECTARG1));
    EXPECT_EQ(device.SamplerValue(0, SAMP_MINFILTER), static_cast<DWORD>(TEXF_LINEAR));
    EXPECT_EQ(device.TextureAt(0), caustics.Get());
    Program* vertex = device.VertexProgram();
    Program* fragment = device.FragmentProgram();
    ASSERT_TRUE(vertex && fragment);
    EXPECT_EQ(vertex->Kind(), ProgramKind::Vertex);
    EXPECT_EQ(device.ProgramSamplerValue(fragment, "tFLR", SAMP_MAGFILTER), static_cast<DWORD>(TEXF_LINEAR));
    ASSERT_EQ(effect->EndPass(), S_OK);

    // The second pass has no vertex program: the fixed-function stage takes over.
    ASSERT_EQ(effect->BeginPass(1), S_OK);
    // Glow sets no vertex program, so the slot is emptied rather than left holding Base's program.
    EXPECT_EQ(device.VertexProgram(), nullptr);
    EXPECT_NE(device.FragmentProgram(), nullptr);
    // Glow declares its own fragment program, which is a different program from Base's.
    EXPECT_NE(device.FragmentProgram(), fragment);
    EXPECT_EQ(device.RenderStateValue(RS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(device.RenderStateValue(RS_DESTBLEND), static_cast<DWORD>(BLEND_ONE));
    ASSERT_EQ(effect->EndPass(), S_OK);
    ASSERT_EQ(effect->End(), S_OK);
}

TEST_F(EffectOnMemoryDevice, ParametersReachTheProgramsThatReadThem) {
    const Ref<Texture> floor = MakeTexture();
    Matrix env(0.0f);
    // env[r][c] = 4r + c + 1, so reading it row by row gives 1 through 16 in order.
    for (int i = 0; i < 16; ++i) env[i / 4][i % 4] = static_cast<float>(i + 1);
    ASSERT_EQ(effect->SetMatrix("mENV", env), S_OK);
    ASSERT_EQ(effect->SetTexture("tFLR", floor), S_OK);
    ASSERT_EQ(effect->Begin(nullptr, 0), S_OK);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    Program* vertex = device.VertexProgram();
    Program* fragment = device.FragmentProgram();
    ASSERT_TRUE(vertex && fragment);
    // Defaults from the file, until set.
    EXPECT_EQ(Floats(fragment, "Tint"), (std::vector<float>{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(Floats(fragment, "Shine"), std::vector<float>{20});
    // A matrix row by row, as the device takes program matrices.
    std::vector<float> rows;
    for (int i = 0; i < 16; ++i) rows.push_back(static_cast<float>(i + 1));
    EXPECT_EQ(Floats(vertex, "mENV"), rows);
    EXPECT_EQ(device.ProgramTextureValue(fragment, "tFLR"), floor.Get());

    // Set inside the pass: the program has it once committed.
    ASSERT_EQ(effect->SetFloat("Shine", 3.0f), S_OK);
    // Setting a parameter inside a pass changes only the effect's value; CommitChanges is what
    // passes it on to the program.
    EXPECT_EQ(Floats(fragment, "Shine"), std::vector<float>{20});
    ASSERT_EQ(effect->CommitChanges(), S_OK);
    EXPECT_EQ(Floats(fragment, "Shine"), std::vector<float>{3});
    ASSERT_EQ(effect->EndPass(), S_OK);

    // A vec3 uniform takes the first three of a float4.
    ASSERT_EQ(effect->SetVector("Tint", Vec4(0.1f, 0.2f, 0.3f, 0.4f)), S_OK);
    ASSERT_EQ(effect->BeginPass(1), S_OK);
    EXPECT_EQ(Floats(device.FragmentProgram(), "Tint"), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    ASSERT_EQ(effect->EndPass(), S_OK);
    ASSERT_EQ(effect->End(), S_OK);
}

// The file the GL tests draw makes the same calls here.
TEST(EffectLoading, TheDrawingEffectRunsOnTheMemoryDevice) {
    EffectFolder folder;
    MemoryDevice device;
    Ref<Effect> effect;
    std::string error;
    ASSERT_EQ(CreateEffectFromFile(&device, folder.Write("two.fx", kTwoPassEffect).c_str(), &effect, &error), S_OK) << error;
    EXPECT_EQ(effect->ValidateTechnique(0), S_OK);
    Ref<Texture> floor;
    ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &floor), S_OK);
    ASSERT_EQ(effect->SetTexture("tFLR", floor), S_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    ASSERT_EQ(passes, 2u);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    ASSERT_TRUE(device.VertexProgram() && device.FragmentProgram());
    EXPECT_EQ(device.ProgramTextureValue(device.FragmentProgram(), "tFLR"), floor.Get());
    const std::vector<float>* tint = device.ProgramFloatsValue(device.FragmentProgram(), "Tint");
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(*tint, (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(device.RenderStateValue(RS_ZENABLE), 0u);
    ASSERT_EQ(effect->EndPass(), S_OK);
    ASSERT_EQ(effect->BeginPass(1), S_OK);
    EXPECT_EQ(device.VertexProgram(), nullptr);
    EXPECT_EQ(device.RenderStateValue(RS_ALPHABLENDENABLE), 1u);
    ASSERT_EQ(effect->EndPass(), S_OK);
    ASSERT_EQ(effect->End(), S_OK);
    // End puts back the state from before Begin: blending off and no fragment program.
    EXPECT_EQ(device.RenderStateValue(RS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(device.FragmentProgram(), nullptr);
}

// A parameter counts as used when some pass of the technique reads it, through a program or a
// state such as Texture[0]; a technique index that does not exist gives false rather than an
// error.
TEST_F(EffectOnMemoryDevice, ParameterUseIsPerTechnique) {
    struct Case {
        const char* name;
        UINT technique;
        bool used;
    };
    const Case cases[] = {
        {"mENV", 0, true},     // the vertex program reads it
        {"Shine", 0, true},    // the fragment program of the first pass
        {"tCAU", 0, true},     // on a stage
        {"Unused", 0, false},  // declared, read by no pass
        {"mENV", 1, false},
        {"tFLR", 1, true},
        {"Missing", 0, false},
        {"Shine", 2, false},  // no such technique
    };
    for (const Case& c : cases) EXPECT_EQ(effect->IsParameterUsed(c.name, c.technique), c.used) << c.name << " in " << c.technique;
}

// Setters check the declared type of the parameter; unknown and null names, and a texture made on
// another device, are refused with ERR_INVALIDCALL.
TEST_F(EffectOnMemoryDevice, SettersRefuseWhatTheParameterIsNot) {
    MemoryDevice other;
    Ref<Texture> foreign;
    ASSERT_EQ(other.CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &foreign), S_OK);
    EXPECT_EQ(effect->SetMatrix("Shine", Matrix(1.0f)), ERR_INVALIDCALL);
    EXPECT_EQ(effect->SetFloat("mENV", 1.0f), ERR_INVALIDCALL);
    EXPECT_EQ(effect->SetVector("tFLR", Vec4(1.0f)), ERR_INVALIDCALL);
    EXPECT_EQ(effect->SetTexture("Tint", nullptr), ERR_INVALIDCALL);
    EXPECT_EQ(effect->SetFloat("Missing", 1.0f), ERR_INVALIDCALL);
    EXPECT_EQ(effect->SetFloat(nullptr, 1.0f), ERR_INVALIDCALL);
    EXPECT_EQ(effect->SetTexture("tFLR", foreign), ERR_INVALIDCALL);
    // A float4 set from a float keeps the rest at 0.
    ASSERT_EQ(effect->SetFloat("Tint", 2.0f), S_OK);
    Vec4 v;
    ASSERT_EQ(effect->GetVector("Tint", &v), S_OK);
    EXPECT_EQ(v, Vec4(2, 0, 0, 0));
}

// Begin without flags saves the device state and End restores it; captured DeviceStates are
// compared whole with ==.
TEST_F(EffectOnMemoryDevice, EndPutsTheDeviceStateBack) {
    const Ref<Texture> before = MakeTexture();
    ASSERT_EQ(device.SetTexture(0, before), S_OK);
    ASSERT_EQ(device.SetRenderState(RS_CULLMODE, CULL_CW), S_OK);
    DeviceState saved;
    ASSERT_EQ(device.CaptureState(&saved), S_OK);

    // Gives Texture[0] = tCAU a texture, so stage 0 really changes during the passes.
    ASSERT_EQ(effect->SetTexture("tCAU", MakeTexture()), S_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    for (UINT p = 0; p < passes; ++p) {
        ASSERT_EQ(effect->BeginPass(p), S_OK);
        ASSERT_EQ(effect->EndPass(), S_OK);
    }
    DeviceState during;
    ASSERT_EQ(device.CaptureState(&during), S_OK);
    // The passes changed the state, so a restore by End can be seen.
    EXPECT_FALSE(during == saved);
    ASSERT_EQ(effect->End(), S_OK);
    DeviceState after;
    ASSERT_EQ(device.CaptureState(&after), S_OK);
    EXPECT_TRUE(after == saved);
    EXPECT_EQ(device.TextureAt(0), before.Get());
    // No fragment program was bound before Begin, so End empties the slot the passes filled.
    EXPECT_EQ(device.FragmentProgram(), nullptr);

    // Unless asked not to save it.
    ASSERT_EQ(effect->Begin(&passes, EFFECT_DONOTSAVESTATE), S_OK);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    ASSERT_EQ(effect->EndPass(), S_OK);
    ASSERT_EQ(effect->End(), S_OK);
    EXPECT_EQ(device.RenderStateValue(RS_CULLMODE), static_cast<DWORD>(CULL_NONE));
}

// The order required is Begin, then BeginPass and EndPass pairs, then End; each out-of-order call
// returns ERR_INVALIDCALL and leaves the effect where it was, so the valid calls after it still
// succeed.
TEST_F(EffectOnMemoryDevice, CallsOutOfOrderAreRefused) {
    UINT passes = 0;
    EXPECT_EQ(effect->BeginPass(0), ERR_INVALIDCALL);  // before Begin
    EXPECT_EQ(effect->End(), ERR_INVALIDCALL);
    EXPECT_EQ(effect->Begin(&passes, 0x8), ERR_INVALIDCALL);  // unknown flag
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    EXPECT_EQ(effect->Begin(&passes, 0), ERR_INVALIDCALL);
    EXPECT_EQ(effect->SetTechnique(1), ERR_INVALIDCALL);  // between Begin and End
    EXPECT_EQ(effect->CommitChanges(), ERR_INVALIDCALL);  // outside a pass
    EXPECT_EQ(effect->EndPass(), ERR_INVALIDCALL);
    // Lit has passes 0 and 1 only.
    EXPECT_EQ(effect->BeginPass(2), ERR_INVALIDCALL);  // past the passes
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    EXPECT_EQ(effect->BeginPass(1), ERR_INVALIDCALL);  // inside a pass
    EXPECT_EQ(effect->End(), ERR_INVALIDCALL);
    EXPECT_EQ(effect->EndPass(), S_OK);
    EXPECT_EQ(effect->End(), S_OK);
    // Only techniques 0 and 1 exist.
    EXPECT_EQ(effect->SetTechnique(2), ERR_INVALIDCALL);
    EXPECT_EQ(effect->SetTechnique(1), S_OK);
    EXPECT_EQ(effect->CurrentTechnique(), 1u);
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    // Plain has a single pass.
    EXPECT_EQ(passes, 1u);
    EXPECT_EQ(effect->End(), S_OK);
}

// OnLostDevice inside a pass ends the effect and restores the saved state; Begin is refused until
// OnResetDevice.
TEST_F(EffectOnMemoryDevice, LostDeviceEndsTheEffectUntilReset) {
    ASSERT_EQ(device.SetRenderState(RS_CULLMODE, CULL_CW), S_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    EXPECT_EQ(effect->OnLostDevice(), S_OK);
    // The CW set before Begin, not the pass's NONE.
    EXPECT_EQ(device.RenderStateValue(RS_CULLMODE), static_cast<DWORD>(CULL_CW));
    EXPECT_EQ(effect->Begin(&passes, 0), ERR_INVALIDCALL);
    EXPECT_EQ(effect->OnResetDevice(), S_OK);
    EXPECT_EQ(effect->OnResetDevice(), S_OK);  // a reset after no loss changes nothing
    EXPECT_EQ(effect->Begin(&passes, 0), S_OK);
    EXPECT_EQ(effect->End(), S_OK);
}

// Validation on the memory device, the reference device: a technique validates when every
// pass's programs built and every state it sets has a supported value on an existing stage.
struct ValidationCase {
    // Shown as the case's name in the test's name and in failure output.
    const char* name;
    std::string pass;     // the body of the second technique's only pass
    HRESULT expected;
    // What ValidateTechnique(1) must return.
    const char* says;     // part of the reason, when refused
};

// gtest prints a parameter through this overload, so a failure shows the case's name rather than
// its bytes.
void PrintTo(const ValidationCase& c, std::ostream* out) { *out << c.name; }

class EffectValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(EffectValidation, OnTheMemoryDevice) {
    const ValidationCase& c = GetParam();
    EffectFolder folder;
    // Technique 0 always builds, so the file loads whatever technique 1 holds.
    const std::string text = "technique Good { pass { ZEnable = TRUE; } }\ntechnique Tried {\n  pass P {\n" + c.pass + "  }\n}\n";
    const std::string path = folder.Write("v.fx", text);
    MemoryDevice device;
    Ref<Effect> effect;
    std::string error;
    ASSERT_EQ(CreateEffectFromFile(&device, path.c_str(), &effect, &error), S_OK) << error;
    // Technique Good validates whatever technique Tried holds.
    EXPECT_EQ(effect->ValidateTechnique(0), S_OK);
    std::string why;
    EXPECT_EQ(effect->ValidateTechnique(1, &why), c.expected) << why;
    if (Failed(c.expected)) {
        EXPECT_EQ(why.rfind(path + ":4: ", 0), 0u) << why;  // the setting's line
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    // Index 2 lies past both techniques.
    EXPECT_EQ(effect->ValidateTechnique(2), ERR_INVALIDCALL);
}

// The lambda makes each row's name the test's suffix, so names must stay letters, digits and
// underscores as gtest requires; Stage[7] passes and Stage[8] fails because the memory device has
// stages 0 to 7.
INSTANTIATE_TEST_SUITE_P(
    Table, EffectValidation,
    ::testing::Values(
        ValidationCase{"StatesAndProgramsTheDeviceHas",
                       "    CullMode = CW; Stage[7].ColorOp = ADD; FragmentProgram = glsl { void main() {} };\n", S_OK, ""},
        ValidationCase{"ProgramThatDoesNotBuild", "    FragmentProgram = glsl { uniform vec4 Tint; };\n", E_FAIL, "does not build"},
        ValidationCase{"UnsupportedValueByNumber", "    CullMode = 7;\n", E_FAIL, "value 7 of render state CULLMODE"},
        ValidationCase{"UnsupportedBoolean", "    ZEnable = 2;\n", E_FAIL, "value 2"},
        ValidationCase{"AlphaReferenceAboveAByte", "    AlphaRef = 256;\n", E_FAIL, "value 256"},
        ValidationCase{"TextureArgumentModifier", "    Stage[0].ColorArg1 = 0x12;\n", E_FAIL, "texture-stage state COLORARG1"},
        ValidationCase{"StagePastTheDevice", "    Stage[8].ColorOp = MODULATE;\n", E_FAIL, "stage 8 is past the device's 8 stages"},
        ValidationCase{"SamplerPastTheDevice", "    Sampler[9].MinFilter = POINT;\n", E_FAIL, "stage 9"}),
    [](const ::testing::TestParamInfo<ValidationCase>& row) { return std::string(row.param.name); });

TEST(EffectLoading, TechniqueThatDoesNotBuildStaysAndTheFirstThatDoesIsCurrent) {
    EffectFolder folder;
    const std::string path = folder.Write("two.fx", R"(technique Broken {
    pass { FragmentProgram = glsl { uniform vec4 Tint; }; }
}
technique Works {
    pass { FragmentProgram = glsl { void main() { gfx_FragColor = vec4(1.0); } }; }
}
)");
    MemoryDevice device;
    Ref<Effect> effect;
    std::string error;
    ASSERT_EQ(CreateEffectFromFile(&device, path.c_str(), &effect, &error), S_OK) << error;
    EXPECT_EQ(effect->CurrentTechnique(), 1u);
    std::string why;
    EXPECT_EQ(effect->ValidateTechnique(0, &why), E_FAIL);
    EXPECT_EQ(why.rfind(path + ":2: ", 0), 0u) << why;
    EXPECT_EQ(effect->ValidateTechnique(1), S_OK);

    // The broken technique can still be begun; its pass says it could not be applied whole.
    ASSERT_EQ(effect->SetTechnique(0), S_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    // The broken pass returns E_FAIL from BeginPass and binds no fragment program, yet EndPass and
    // End still succeed.
    EXPECT_EQ(effect->BeginPass(0), E_FAIL);
    EXPECT_EQ(device.FragmentProgram(), nullptr);
    EXPECT_EQ(effect->EndPass(), S_OK);
    EXPECT_EQ(effect->End(), S_OK);
}

// A program named by file is looked up beside the effect file, and two passes naming the same file
// share one Program object.
TEST(EffectLoading, ProgramFilesBesideTheEffectAreSharedBetweenPasses) {
    EffectFolder folder;
    folder.Write("flat.frag", "uniform vec4 Tint;\nvoid main() { gfx_FragColor = Tint; }\n");
    const std::string path = folder.Write("shared.fx", R"(float4 Tint;
technique T {
    pass A { FragmentProgram = "flat.frag"; }
    pass B { FragmentProgram = "flat.frag"; CullMode = CW; }
}
)");
    MemoryDevice device;
    Ref<Effect> effect;
    std::string error;
    ASSERT_EQ(CreateEffectFromFile(&device, path.c_str(), &effect, &error), S_OK) << error;
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    Program* first = device.FragmentProgram();
    ASSERT_EQ(effect->EndPass(), S_OK);
    ASSERT_EQ(effect->BeginPass(1), S_OK);
    // The same pointer, not just a program built from the same source.
    EXPECT_EQ(device.FragmentProgram(), first);
    EXPECT_EQ(effect->EndPass(), S_OK);
    EXPECT_EQ(effect->End(), S_OK);
}

}  // namespace
}  // namespace gfx::test
