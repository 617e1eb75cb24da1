// Reading effect files on the memory device: what a well-formed file gives, and the
// message of each kind of mistake, naming the file and the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect_test_files.h"
#include "gfx/effect.h"
#include "gfx/memory_device.h"

namespace gfx::test {
namespace {

// The line of `text` that carries the marker "// @" (1 for the first line).
int MarkedLine(const std::string& text) {
    const size_t at = text.find("// @");
    if (at == std::string::npos) return -1;
    int line = 1;
    // Each newline before the marker adds one to the line, so "x\ny // @" has one newline before
    // the marker and gives 2.
    for (size_t i = 0; i < at; ++i) line += text[i] == '\n';
    return line;
}

// The effect below names this text by its file name "tint.frag", so it is written into the same
// folder first, and the reader has to load a fragment program from a file beside the effect.
constexpr const char* kFragment = "uniform vec4 Tint;\nvoid main() { gfx_FragColor = Tint; }\n";

TEST(EffectReader, WellFormedFileGivesItsParametersAndTechniques) {
    EffectFolder folder;
    folder.Write("tint.frag", kFragment);
    // Six declarations give six parameters, numbered in the order written, so Shine is 0 and tFLR
    // is 5. The second technique spells its keywords in capitals and leaves its pass unnamed.
    const std::string path = folder.Write("water.fx", R"(/* parameters, some with defaults */
float    Shine = 20;
float3   Axis = {0, 1, 0};
float4   Tint = {0.25, 0.5, 0.75, 1};
float4x4 mENV = {2,0,0,0, 0,3,0,0, 0,0,4,0, 5,6,7,1};
float4x4 mID;
texture  tFLR;

technique Refract {
    pass P0 {
        VertexProgram = glsl {
            layout(location = GFX_POSITION) in vec3 position;
            void main() { gl_Position = vec4(position, 1.0); }
        };
        FragmentProgram = "tint.frag";
    }
    pass P1 { ZEnable = FALSE; }
}
TECHNIQUE Plain { PASS { cullmode = none; } }   // keywords are case-blind, names optional
)");
    MemoryDevice device;
    Ref<Effect> effect;
    std::string error;
    // On failure the reader's message is printed next to the result.
    ASSERT_EQ(CreateEffectFromFile(&device, path.c_str(), &effect, &error), S_OK) << error;
    EffectDesc desc;
    ASSERT_EQ(effect->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Techniques, 2u);
    EXPECT_EQ(desc.Parameters, 6u);
    EXPECT_STREQ(effect->TechniqueName(0), "Refract");
    EXPECT_STREQ(effect->TechniqueName(1), "Plain");
    // An index one past the end gives nullptr rather than an error: two techniques make index 2
    // empty, and six parameters make index 6 empty.
    EXPECT_EQ(effect->TechniqueName(2), nullptr);
    EXPECT_STREQ(effect->ParameterName(0), "Shine");
    EXPECT_STREQ(effect->ParameterName(5), "tFLR");
    EXPECT_EQ(effect->ParameterName(6), nullptr);
    EXPECT_EQ(effect->CurrentTechnique(), 0u);

    float shine = 0;
    EXPECT_EQ(effect->GetFloat("Shine", &shine), S_OK);
    EXPECT_EQ(shine, 20.0f);
    Vec4 v;
    EXPECT_EQ(effect->GetVector("Axis", &v), S_OK);
    // A float3 default fills x, y and z of the Vec4 and leaves w at 0, so {0, 1, 0} reads back as
    // (0, 1, 0, 0).
    EXPECT_EQ(v, Vec4(0, 1, 0, 0));
    EXPECT_EQ(effect->GetVector("Tint", &v), S_OK);
    EXPECT_EQ(v, Vec4(0.25f, 0.5f, 0.75f, 1.0f));
    Matrix m;
    EXPECT_EQ(effect->GetMatrix("mENV", &m), S_OK);
    EXPECT_EQ(m[0][0], 2.0f);  // rows as written
    // The fourth written row is 5, 6, 7, 1, so row 3, column 1 holds 6.
    EXPECT_EQ(m[3][1], 6.0f);
    EXPECT_EQ(effect->GetMatrix("mID", &m), S_OK);
    EXPECT_EQ(m, Matrix(1.0f));  // a matrix without a value is the identity
}

TEST(EffectReader, StateNamesAndValuesTakeTheirPrefixesAndNumbers) {
    EffectFolder folder;
    // The state names drop a D3DRS_, RS_ or D3DSAMP_ prefix, and blend_srcalpha matches in lower
    // case. Numbers are read as a float (FogStart), as hex (0x80FF0000, and 0x7f, which is 127) or
    // as a plain number (4, which must equal TOP_MODULATE).
    const std::string path = folder.Write("states.fx", R"(technique T { pass P {
    D3DRS_ZFUNC = D3DCMP_GREATER;
    RS_SRCBLEND = blend_srcalpha;
    FogStart = 0.5;
    TextureFactor = 0x80FF0000;
    AlphaRef = 0x7f;
    Stage[1].ColorOp = 4;
    Sampler[2].D3DSAMP_MINFILTER = TEXF_LINEAR;
} }
)");
    MemoryDevice device;
    Ref<Effect> effect;
    std::string error;
    ASSERT_EQ(CreateEffectFromFile(&device, path.c_str(), &effect, &error), S_OK) << error;
    UINT passes = 0;
    // The device's values are read only after BeginPass(0), while the pass is open.
    ASSERT_EQ(effect->Begin(&passes, EFFECT_DONOTSAVESTATE), S_OK);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    EXPECT_EQ(device.RenderStateValue(RS_ZFUNC), static_cast<DWORD>(CMP_GREATER));
    EXPECT_EQ(device.RenderStateValue(RS_SRCBLEND), static_cast<DWORD>(BLEND_SRCALPHA));
    // FogStart is a float state, so the device holds the bit pattern of 0.5f rather than a whole
    // number.
    EXPECT_EQ(device.RenderStateValue(RS_FOGSTART), FloatBits(0.5f));
    EXPECT_EQ(device.RenderStateValue(RS_TEXTUREFACTOR), 0x80FF0000u);
    EXPECT_EQ(device.RenderStateValue(RS_ALPHAREF), 127u);
    EXPECT_EQ(device.TextureStageValue(1, TSS_COLOROP), static_cast<DWORD>(TOP_MODULATE));
    EXPECT_EQ(device.SamplerValue(2, SAMP_MINFILTER), static_cast<DWORD>(TEXF_LINEAR));
    EXPECT_EQ(effect->EndPass(), S_OK);
    EXPECT_EQ(effect->End(), S_OK);
}

// Each row becomes one test, named by `name`. The files in `beside` are written before bad.fx, so
// a program file the effect names is already there when it is read.
struct BadFile {
    const char* name;
    std::string text;  // the line the error names is marked "// @" (none: the last line)
    const char* says;  // part of the message after "<file>:<line>: "
    std::vector<std::pair<std::string, std::string>> beside;  // other files in the folder
};

// Prints the row's name rather than the bytes of the struct when a row fails.
void PrintTo(const BadFile& c, std::ostream* out) { *out << c.name; }

class EffectReaderErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(EffectReaderErrors, NameTheFileTheLineAndTheMistake) {
    const BadFile& c = GetParam();
    EffectFolder folder;
    for (const auto& [name, text] : c.beside) folder.Write(name, text);
    const std::string path = folder.Write("bad.fx", c.text);
    // With no marker, the expected line is the last one that holds text. Count the newlines and
    // add one, then take one off if the text ends in a newline. For example "a\nb\n" gives 1 + 2 -
    // 1 = 2, and empty text gives 1.
    int line = MarkedLine(c.text);
    if (line < 0) {
        line = 1;
        for (char ch : c.text) line += ch == '\n';
        if (!c.text.empty() && c.text.back() == '\n') --line;
        if (line == 0) line = 1;
    }
    MemoryDevice device;
    Ref<Effect> effect;
    std::string error;
    EXPECT_EQ(CreateEffectFromFile(&device, path.c_str(), &effect, &error), E_FAIL);
    // A failed read leaves the output reference empty.
    EXPECT_FALSE(effect);
    const std::string where = path + ":" + std::to_string(line) + ": ";
    // An rfind at position 0 that returns 0 means the message starts with "<path>:<line>: ".
    EXPECT_EQ(error.rfind(where, 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
}

const char* const kPassStart = "technique T {\n  pass P {\n";
const char* const kPassEnd = "  }\n}\n";
std::string InPass(const std::string& settings) { return kPassStart + settings + kPassEnd; }

// Each mistake is reported on the line where it starts. An unclosed pass, technique, block,
// comment or string is reported on the line that opens it, not at the end of the file. A value is
// checked against the state it is given to: LESSEQUAL is refused for CullMode, and 1.5 is a bad
// number where a whole number is taken. The last argument makes each row's name part of the test's
// name.
INSTANTIATE_TEST_SUITE_P(
    Table, EffectReaderErrors,
    ::testing::Values(
        BadFile{"UnknownRenderState", InPass("    ZEnable = TRUE;\n    ZFunky = LESS; // @\n"), "unknown render state \"ZFunky\"", {}},
        BadFile{"UnknownValue", InPass("    ZFunc = SOMETIMES; // @\n"), "unknown value \"SOMETIMES\" for \"ZFunc\"", {}},
        BadFile{"ValueOfAnotherState", InPass("    CullMode = LESSEQUAL; // @\n"), "unknown value \"LESSEQUAL\"", {}},
        BadFile{"UnknownSamplerState", InPass("    Sampler[0].Sharpness = 1; // @\n"), "unknown sampler state \"Sharpness\"", {}},
        BadFile{"UnknownIndexedState", InPass("    Light[0].Range = 1; // @\n"), "unknown state \"Light[0]\"", {}},
        BadFile{"MissingProgramFile", InPass("    FragmentProgram = \"nothere.frag\"; // @\n"), "program file \"nothere.frag\" not found", {}},
        BadFile{"FailingOnlyProgram", InPass("    FragmentProgram = glsl { uniform vec4 Tint; }; // @\n"),
                "fragment program of pass \"P\" does not build: no function \"main\"", {}},
        BadFile{"FailingOnlyProgramFile", InPass("    VertexProgram = \"v.glsl\" entry; // @\n"), "no function \"entry\"",
                {{"v.glsl", "void main() {}\n"}}},
        BadFile{"NoTechniques", "float4 Tint = {1, 1, 1, 1};\n// only parameters\n", "the effect has no techniques", {}},
        BadFile{"EmptyFile", "", "the effect has no techniques", {}},
        BadFile{"TechniqueWithoutPasses", "technique Empty { } // @\n", "technique \"Empty\" has no passes", {}},
        BadFile{"UnterminatedPass", "technique T {\n  pass P0 { // @\n    ZEnable = TRUE;\n", "pass \"P0\" is not closed", {}},
        BadFile{"UnterminatedTechnique", "technique T { // @\n  pass P0 { ZEnable = TRUE; }\n", "technique \"T\" is not closed", {}},
        BadFile{"UnterminatedProgramBlock", std::string(kPassStart) + "    FragmentProgram = glsl { // @\n      void main() {}\n",
                "block is not closed", {}},
        BadFile{"UnterminatedComment", "/* a comment // @\n technique T { pass { } }\n", "comment is not closed", {}},
        BadFile{"UnterminatedString", InPass("    FragmentProgram = \"tint.frag; // @\n"), "string is not closed", {}},
        BadFile{"BadFloatNumber", InPass("    FogStart = 1.2.3; // @\n"), "bad number \"1.2.3\"", {}},
        BadFile{"BadWholeNumber", InPass("    CullMode = 1.5; // @\n"), "bad number \"1.5\"", {}},
        BadFile{"BadHexNumber", InPass("    TextureFactor = 0xFFG0; // @\n"), "bad number \"0xFFG0\"", {}},
        BadFile{"BadStageIndex", InPass("    Stage[one].ColorOp = MODULATE; // @\n"), "a stage is given by number", {}},
        BadFile{"BadNumberInDefault", "float Shine = 4x; // @\ntechnique T { pass { } }\n", "bad number \"4x\"", {}},
        BadFile{"TooFewValues", "float4 Tint = {1, 2, 3}; // @\ntechnique T { pass { } }\n", "takes 4 values, not 3", {}},
        BadFile{"ParameterDeclaredTwice", "float a;\nfloat4 a; // @\ntechnique T { pass { } }\n", "\"a\" is declared twice (first on line 1)", {}},
        BadFile{"TextureOfNoParameter", "float a;\n" + InPass("    Texture[0] = a; // @\n"), "no texture parameter \"a\"", {}},
        BadFile{"MissingSemicolon", InPass("    ZEnable = TRUE\n    ZFunc = LESS; // @\n"), "expected \";\"", {}},
        BadFile{"StrayWord", "techniqe T { } // @\n", "expected a parameter or a technique", {}}),
    [](const ::testing::TestParamInfo<BadFile>& row) { return std::string(row.param.name); });

TEST(EffectReader, MissingFileIsNotFound) {
    EffectFolder folder;
    // The folder exists but no file has this path, so the read fails for want of the file rather
    // than the folder.
    const std::string path = folder.Write("x.fx", "") + ".gone";
    MemoryDevice device;
    Ref<Effect> effect;
    std::string error;
    // A missing file gives E_FILE_NOT_FOUND, apart from the E_FAIL of a file with mistakes, and
    // the message names the path.
    EXPECT_EQ(CreateEffectFromFile(&device, path.c_str(), &effect, &error), E_FILE_NOT_FOUND);
    EXPECT_FALSE(effect);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // A null device, or a null output reference, is refused with ERR_INVALIDCALL. The second call
    // also passes no error string.
    EXPECT_EQ(CreateEffectFromFile(nullptr, path.c_str(), &effect, &error), ERR_INVALIDCALL);
    EXPECT_EQ(CreateEffectFromFile(&device, path.c_str(), nullptr, nullptr), ERR_INVALIDCALL);
}

}  // namespace
}  // namespace gfx::test
