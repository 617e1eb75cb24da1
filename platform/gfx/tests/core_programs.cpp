// Programs of the memory device: reading the source, parameter names and parameter values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/memory_device.h"

namespace gfx {
namespace {

class MemoryPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, so tests never share files.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("gfx_programs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }
    // Removes the folder with every file written into it.
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        // Binary mode writes the text byte for byte; the temporary stream is flushed and closed at
        // the end of this statement, before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Every Load overwrites the same p.glsl; a later test loads two programs this way and both
    // keep their own parameters, so the source is read when the program is created.
    Ref<Program> Load(const std::string& text, ProgramKind kind = ProgramKind::Vertex) {
        Ref<Program> p;
        // EXPECT rather than ASSERT because ASSERT cannot be used in a function returning a value;
        // on failure p stays empty and callers check it with ASSERT_TRUE.
        EXPECT_EQ(d.CreateProgramFromFile(Write("p.glsl", text).c_str(), kind, &p), S_OK);
        return p;
    }

    std::filesystem::path dir;
    MemoryDevice d;
};

// Names come from uniform declarations outside comments, with a precision qualifier, comma lists
// and arrays (found by the bare name); members of a uniform block, the block's name and in
// attributes are not parameters.
TEST_F(MemoryPrograms, ParameterNamesComeFromUniformDeclarations) {
    auto p = Load(R"(#version 330 core
// uniform float Commented;
/* uniform vec4 AlsoCommented; */
uniform mat4 Proj;
uniform highp vec4 LightPos;
uniform float TScale, TexRepeat;
uniform vec2 Offsets[4];
uniform sampler2D OffsetMap;
uniform Block { vec4 inBlock; };
layout(location = 0) in vec3 position;
void main() { gl_Position = Proj * vec4(position, TScale); }
)");
    ASSERT_TRUE(p);
    for (const char* name : {"Proj", "LightPos", "TScale", "TexRepeat", "Offsets", "OffsetMap"}) {
        const ProgramParam param = p->GetParameter(name);
        ASSERT_TRUE(param.Valid()) << name;
        // The index in the handle leads back to the same name the handle was looked up by.
        EXPECT_STREQ(p->ParameterName(param.index), name);
    }
    for (const char* name : {"Commented", "AlsoCommented", "inBlock", "position", "Block", "Missing"})
        EXPECT_FALSE(p->GetParameter(name).Valid()) << name;
    // An index past the parameters gives nullptr.
    EXPECT_EQ(p->ParameterName(99), nullptr);
}

// In a Cg-style entry point only arguments marked uniform become parameters; unmarked varying ones
// such as uv, and type names, do not.
TEST_F(MemoryPrograms, CgEntryParameters) {
    auto p = Load(R"(void main(float4 pos : POSITION, uniform float4x4 View, float2 uv : TEXCOORD0,
          uniform sampler2D DropNrms : TEXUNIT1, out float4 color : COLOR) { color = tex2D(DropNrms, uv); }
)",
                  ProgramKind::Fragment);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->GetParameter("View").Valid());
    EXPECT_TRUE(p->GetParameter("DropNrms").Valid());
    EXPECT_FALSE(p->GetParameter("float2").Valid());
    EXPECT_FALSE(p->GetParameter("uv").Valid());
    // The kind given at creation is kept.
    EXPECT_EQ(p->Kind(), ProgramKind::Fragment);
}

// A missing file gives E_FILE_NOT_FOUND, an existing empty file E_FAIL, and neither sets p.
TEST_F(MemoryPrograms, MissingAndEmptyFiles) {
    Ref<Program> p;
    EXPECT_EQ(d.CreateProgramFromFile((dir / "absent.glsl").string().c_str(), ProgramKind::Vertex, &p), E_FILE_NOT_FOUND);
    EXPECT_EQ(d.CreateProgramFromFile(Write("empty.glsl", "").c_str(), ProgramKind::Vertex, &p), E_FAIL);
    EXPECT_FALSE(p);
}

// Values set through the device are stored per program and parameter, and read back with the
// Program*Value queries.
TEST_F(MemoryPrograms, ParameterValuesAreKeptPerProgram) {
    auto vp = Load("uniform mat4 Proj; uniform float TScale; uniform vec4 LightPos; uniform vec4 Arr[2];");
    auto fp = Load("uniform sampler2D OffsetMap;", ProgramKind::Fragment);
    Ref<Texture> t;
    ASSERT_EQ(d.CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), S_OK);

    const Matrix proj = MatrixPerspectiveFovLH(0.7f, 1.5f, 0.01f, 10.0f);
    ASSERT_EQ(d.SetProgramMatrix(vp->GetParameter("Proj"), proj), S_OK);
    ASSERT_EQ(d.SetProgramFloat(vp->GetParameter("TScale"), 16.0f), S_OK);
    ASSERT_EQ(d.SetProgramFloat4(vp->GetParameter("LightPos"), 0, 0, 0, 1), S_OK);
    ASSERT_EQ(d.SetProgramTexture(fp->GetParameter("OffsetMap"), t), S_OK);
    ASSERT_EQ(d.SetProgramSamplerState(fp->GetParameter("OffsetMap"), SAMP_MINFILTER, TEXF_LINEAR), S_OK);

    const auto* projValue = d.ProgramFloatsValue(vp, "Proj");
    ASSERT_NE(projValue, nullptr);
    ASSERT_EQ(projValue->size(), 16u);
    // Stored row by row: index 11 is row 2, column 3 (2 * 4 + 3).
    EXPECT_EQ((*projValue)[11], proj[2][3]);  // row by row
    EXPECT_EQ(*d.ProgramFloatsValue(vp, "TScale"), std::vector<float>{16.0f});
    EXPECT_EQ(*d.ProgramFloatsValue(vp, "LightPos"), (std::vector<float>{0, 0, 0, 1}));
    // Arr is declared but never set, so it has no stored value at all.
    EXPECT_EQ(d.ProgramFloatsValue(vp, "Arr"), nullptr);
    EXPECT_EQ(d.ProgramTextureValue(fp, "OffsetMap"), t.Get());
    EXPECT_EQ(d.ProgramSamplerValue(fp, "OffsetMap", SAMP_MINFILTER), TEXF_LINEAR);
    // A sampler state that was never set reads as TEXF_POINT.
    EXPECT_EQ(d.ProgramSamplerValue(fp, "OffsetMap", SAMP_MAGFILTER), TEXF_POINT);
}

TEST_F(MemoryPrograms, ParameterChecks) {
    auto vp = Load("uniform float TScale; uniform vec4 LightPos; uniform vec4 Arr[2]; uniform sampler2D Map;");
    auto fp = Load("uniform float TScale;", ProgramKind::Fragment);
    Ref<Texture> t;
    ASSERT_EQ(d.CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), S_OK);
    // Eight floats, matching Arr's two vec4s.
    const float eight[8] = {};
    // A handle for a name the program does not declare.
    const ProgramParam missing = vp->GetParameter("ViewerPos");

    // A name the program lacks gives a handle whose use changes nothing and succeeds.
    EXPECT_EQ(d.SetProgramFloat(missing, 1.0f), S_OK);
    EXPECT_EQ(d.SetProgramTexture(missing, t), S_OK);
    EXPECT_EQ(d.SetProgramSamplerState(missing, SAMP_MINFILTER, TEXF_LINEAR), S_OK);
    // Values that do not fit the declared type are refused.
    EXPECT_EQ(d.SetProgramFloat4(vp->GetParameter("TScale"), 1, 2, 3, 4), ERR_INVALIDCALL);
    EXPECT_EQ(d.SetProgramFloat(vp->GetParameter("LightPos"), 1), ERR_INVALIDCALL);
    // A vec4[2] takes the eight floats.
    EXPECT_EQ(d.SetProgramFloats(vp->GetParameter("Arr"), eight), S_OK);
    // A matrix does not fit a vec4 array and is refused.
    EXPECT_EQ(d.SetProgramMatrix(vp->GetParameter("Arr"), MatrixIdentity()), ERR_INVALIDCALL);
    // A sampler takes no float, and the float TScale takes neither a texture nor sampler state.
    EXPECT_EQ(d.SetProgramFloat(vp->GetParameter("Map"), 1), ERR_INVALIDCALL);
    EXPECT_EQ(d.SetProgramTexture(vp->GetParameter("TScale"), t), ERR_INVALIDCALL);
    EXPECT_EQ(d.SetProgramSamplerState(vp->GetParameter("TScale"), SAMP_MINFILTER, TEXF_LINEAR), ERR_INVALIDCALL);

    // Binding checks the kind.
    EXPECT_EQ(d.SetVertexProgram(fp), ERR_INVALIDCALL);
    // BindProgram picks the slot from the program's kind.
    EXPECT_EQ(d.BindProgram(vp), S_OK);
    EXPECT_EQ(d.BindProgram(fp), S_OK);
    EXPECT_EQ(d.VertexProgram(), vp.Get());
    EXPECT_EQ(d.FragmentProgram(), fp.Get());
    // nullptr empties the slot.
    EXPECT_EQ(d.SetFragmentProgram(nullptr), S_OK);
    EXPECT_EQ(d.FragmentProgram(), nullptr);
}

}  // namespace
}  // namespace gfx
