// GLSL programs from files on the GL device: parameters, samplers, mixing with the fixed
// stages, and the errors a caller sees.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "gl_fixture.h"

namespace gfx::test {
namespace {

// The GFX_ locations and the gfx_TexCoord output are used without being declared here, so the
// device must provide them when it compiles the file. Transform multiplies the position as a
// column vector.
constexpr const char* PlaceVertexProgram = R"(// Places the geometry by a matrix and passes the texture coordinates on.
layout(location = GFX_POSITION) in vec3 position;
layout(location = GFX_TEXCOORD0) in vec2 uv;
uniform mat4 Transform;
void main() {
    gl_Position = Transform * vec4(position, 1.0);
    gfx_TexCoord[0] = vec4(uv, 0.0, 1.0);
}
)";

// For a white texel, Scale 0.5 and Tint (1, 0.5, 0.25, 1), the output is (0.5, 0.25, 0.125), which
// is stored as 0x804020.
constexpr const char* TintFragmentProgram = R"(uniform sampler2D Picture;
uniform float Scale;
uniform vec4 Tint;
void main() {
    gfx_FragColor = texture(Picture, gfx_TexCoord[0].xy) * Scale * Tint;
}
)";

// Writes program sources to temporary files for the device to load, and deletes them after each
// test.
class GlProgramTest : public GlTest {
protected:
    // A file in the test's temporary folder holding `text`.
    std::string WriteFile(const std::string& name, const std::string& text) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id in the path keep files of different tests and of parallel
        // test processes apart.
        const std::string path = ::testing::TempDir() + "gfx_" + info->name() + "_" + std::to_string(getpid()) + "_" + name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path) << text;
        written_.push_back(path);
        return path;
    }
    void TearDown() override {
        // Removal failures are ignored, so a file already gone does not fail the test.
        for (const auto& path : written_) std::remove(path.c_str());
    }

    // On failure the expectation is recorded under the file name and the returned Ref is null,
    // which callers check with ASSERT_TRUE.
    Ref<Program> Load(const std::string& name, const char* text, ProgramKind kind) {
        Ref<Program> program;
        EXPECT_EQ(device->CreateProgramFromFile(WriteFile(name, text).c_str(), kind, &program), S_OK) << name;
        return program;
    }

    // The quad over all of clip space, v = 0 along the top.
    void DrawClipQuad() {
        struct V {
            float x, y, z, u, v;
        };
        // With an identity Transform this covers the whole target; u grows to the right and v
        // downward.
        const V quad[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
        device->SetRenderState(RS_CULLMODE, CULL_NONE);
        device->SetFVF(FVF_XYZ | FVF_TEX1);
        ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(V)), S_OK);
    }

private:
    std::vector<std::string> written_;
};

TEST_F(GlProgramTest, NamedParametersDrawWhatTheySay) {
    Ref<Program> vp = Load("place.glsl", PlaceVertexProgram, ProgramKind::Vertex);
    Ref<Program> fp = Load("tint.glsl", TintFragmentProgram, ProgramKind::Fragment);
    ASSERT_TRUE(vp && fp);
    // Parameters are found by their uniform names; a name the program lacks gives a handle whose
    // Valid() is false.
    const ProgramParam transform = vp->GetParameter("Transform");
    const ProgramParam picture = fp->GetParameter("Picture");
    const ProgramParam scale = fp->GetParameter("Scale");
    const ProgramParam tint = fp->GetParameter("Tint");
    ASSERT_TRUE(transform.Valid() && picture.Valid() && scale.Valid() && tint.Valid());
    EXPECT_STREQ(fp->ParameterName(tint.index), "Tint");
    EXPECT_FALSE(fp->GetParameter("Missing").Valid());

    // Rows of M, read as M * v: x' = x / 2 + 1/4, y' = y / 2, z' = 1/2.
    Matrix m(0.0f);
    m[0][0] = 0.5f;
    m[0][3] = 0.25f;
    m[1][1] = 0.5f;
    m[2][3] = 0.5f;
    m[3][3] = 1.0f;
    ASSERT_EQ(device->SetProgramMatrix(transform, m), S_OK);
    ASSERT_EQ(device->SetProgramFloat(scale, 0.5f), S_OK);
    ASSERT_EQ(device->SetProgramFloat4(tint, 1.0f, 0.5f, 0.25f, 1.0f), S_OK);
    // Black on the left, white on the right.
    Ref<Texture> texture = MakeTexture(2, 1, [](UINT x, UINT) { return x ? 0xFFFFFFFFu : 0xFF000000u; });
    ASSERT_EQ(device->SetProgramTexture(picture, texture), S_OK);
    // Clamping u keeps linear filtering at the quad's edges from reaching round to the other
    // texel.
    ASSERT_EQ(device->SetProgramSamplerState(picture, SAMP_ADDRESSU, TADDRESS_CLAMP), S_OK);
    ASSERT_EQ(device->BindProgram(vp), S_OK);
    ASSERT_EQ(device->BindProgram(fp), S_OK);

    device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawClipQuad();
    Image image = ReadTarget();
    // The quad covers x' in [-1/4, 3/4] and y' in [-1/2, 1/2]: columns 24..55, rows 16..47.
    EXPECT_EQ(image.At(55, 20) & 0xFFFFFF, 0x804020u);
    // Column 56 is the first past the quad, and rows 15 and 48 lie just above and below it.
    EXPECT_EQ(image.At(56, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.At(55, 15) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.At(55, 47) & 0xFFFFFF, 0x804020u);
    EXPECT_EQ(image.At(55, 48) & 0xFFFFFF, 0u);
    int between = 0;
    // Point sampling gives red 0 or 128 only; any red strictly between 8 and 120 could come only
    // from mixing the two texels.
    for (std::uint32_t p : image.pixels) between += Red(p) > 8 && Red(p) < 120;
    EXPECT_EQ(between, 0) << "point sampling by default";

    ASSERT_EQ(device->SetProgramSamplerState(picture, SAMP_MAGFILTER, TEXF_LINEAR), S_OK);
    ASSERT_EQ(device->SetProgramSamplerState(picture, SAMP_MINFILTER, TEXF_LINEAR), S_OK);
    device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawClipQuad();
    image = ReadTarget();
    // At the left edge u is near 0 and clamped, so red is 0; near the right edge red is 128;
    // column 39, the middle, mixes the texels about half and half, giving about 64.
    EXPECT_EQ(Red(image.At(24, 30)), 0);
    EXPECT_NEAR(Red(image.At(55, 30)), 128, 1);
    EXPECT_NEAR(Red(image.At(39, 30)), 64, 6) << "linear filtering halfway across";

    // Values live in the program: set while it is not bound, used when it is bound again.
    ASSERT_EQ(device->SetFragmentProgram(nullptr), S_OK);
    // Only the stored value changes here: the next draw gives a white texel times Tint at Scale 1,
    // which is 0xFF8040.
    ASSERT_EQ(device->SetProgramFloat(scale, 1.0f), S_OK);
    ASSERT_EQ(device->SetFragmentProgram(fp), S_OK);
    DrawClipQuad();
    EXPECT_EQ(ReadTarget().At(55, 30) & 0xFFFFFF, 0xFF8040u);

    EXPECT_EQ(device->SetProgramFloat(fp->GetParameter("Missing"), 1.0f), S_OK) << "an unknown parameter is ignored";
    const float two[2] = {1, 2};
    // Two floats for the four-component Tint are refused.
    EXPECT_EQ(device->SetProgramFloats(tint, two), ERR_INVALIDCALL);
    // A texture for a float parameter, and a program placed in the slot of the other kind, are
    // refused as well.
    EXPECT_EQ(device->SetProgramTexture(scale, texture), ERR_INVALIDCALL);
    EXPECT_EQ(device->SetVertexProgram(fp), ERR_INVALIDCALL);
    EXPECT_EQ(device->SetFragmentProgram(vp), ERR_INVALIDCALL);
}

TEST_F(GlProgramTest, ProgramStagesMixWithFixedFunctionStages) {
    // A vertex program feeding texture stage 0.
    Ref<Program> vp = Load("place.glsl", PlaceVertexProgram, ProgramKind::Vertex);
    ASSERT_TRUE(vp);
    // With an identity Transform the clip quad fills the target and uv reaches texture stage 0
    // unchanged.
    device->SetProgramMatrix(vp->GetParameter("Transform"), Matrix(1.0f));
    // Red is 4x and blue is 4y, one texel per pixel: pixel (10, 50) reads red 40 and blue 200,
    // which is 0x2800C8.
    Ref<Texture> texture = MakeTexture(Width, Height, [](UINT x, UINT y) { return 0xFF000000u | (x * 4) << 16 | (y * 4); });
    device->SetTexture(0, texture);
    ShowTextureOnly();
    device->SetVertexProgram(vp);
    DrawClipQuad();
    Image image = ReadTarget();
    EXPECT_EQ(image.At(10, 50) & 0xFFFFFF, 0x2800C8u);

    // Its default diffuse is white when it writes none.
    device->SetTextureStageState(0, TSS_COLOROP, TOP_DISABLE);
    DrawClipQuad();
    EXPECT_EQ(ReadTarget().At(10, 50) & 0xFFFFFF, 0xFFFFFFu);

    // Fixed vertex stage, fragment program reading the vertex colour.
    Ref<Program> fp = Load("diffuse.glsl", "uniform vec4 Tint;\nvoid main() { gfx_FragColor = gfx_Diffuse * Tint; }\n",
                           ProgramKind::Fragment);
    ASSERT_TRUE(fp);
    device->SetProgramFloat4(fp->GetParameter("Tint"), 1.0f, 0.5f, 0.0f, 1.0f);
    // Null returns the vertex stage to fixed function while the fragment program stays bound.
    device->SetVertexProgram(nullptr);
    device->SetFragmentProgram(fp);
    // Grey 0x80 times Tint (1, 0.5, 0, 1) gives 0x80, 0x40 and 0, which is 0x804000.
    DrawQuad(0, 0, Width, Height, 0xFF808080);
    EXPECT_EQ(ReadTarget().At(10, 10) & 0xFFFFFF, 0x804000u);
}

TEST_F(GlProgramTest, MissingFileAndBrokenSourceAreReported) {
    Ref<Program> program;
    const std::string missing = ::testing::TempDir() + "gfx_no_such_program.glsl";
    ::testing::internal::CaptureStderr();
    // A missing file returns E_FILE_NOT_FOUND and its path is written to stderr, which the test
    // captures.
    EXPECT_EQ(device->CreateProgramFromFile(missing.c_str(), ProgramKind::Fragment, &program), E_FILE_NOT_FOUND);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(missing), std::string::npos);
    EXPECT_FALSE(program);

    const std::string broken = WriteFile("broken.glsl", "uniform float Scale;\nvoid main() {\n    gfx_FragColor = vec4(Scale)\n}\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(device->CreateProgramFromFile(broken.c_str(), ProgramKind::Fragment, &program), E_FAIL);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(broken), std::string::npos) << log;
    EXPECT_NE(log.find(":4("), std::string::npos) << "the error is reported on the file's own line 4:\n" << log;
    EXPECT_FALSE(program);

    // A file that brings its own #version line still compiles.
    const std::string versioned = WriteFile("versioned.glsl", "#version 450 core\nvoid main() { gfx_FragColor = vec4(1.0); }\n");
    EXPECT_EQ(device->CreateProgramFromFile(versioned.c_str(), ProgramKind::Fragment, &program), S_OK);
}

// A program sharing a function through `#include`: it draws with the included function
// and its parameter, and an error in the included file is reported on that file's line.
TEST_F(GlProgramTest, IncludedFilesCompileAndTheirErrorsNameTheirOwnLines) {
    const std::string shade = WriteFile("shade.glsl", "// Shared.\nuniform vec4 Tint;\nvec4 Shade() { return Tint; }\n");
    const std::string shadeName = std::filesystem::path(shade).filename().string();
    Ref<Program> vp = Load("place.glsl", PlaceVertexProgram, ProgramKind::Vertex);
    const std::string including = "#include \"" + shadeName + "\"\nvoid main() {\n    gfx_FragColor = Shade();\n}\n";
    Ref<Program> fp = Load("including.glsl", including.c_str(), ProgramKind::Fragment);
    ASSERT_TRUE(vp && fp);
    // Tint is found in the program even though it is declared in the included file.
    const ProgramParam tint = fp->GetParameter("Tint");
    ASSERT_TRUE(tint.Valid());
    ASSERT_EQ(device->SetProgramMatrix(vp->GetParameter("Transform"), MatrixIdentity()), S_OK);
    // Tint (0, 0.5, 1, 1) over the whole target reads 0x0080FF.
    ASSERT_EQ(device->SetProgramFloat4(tint, 0.0f, 0.5f, 1.0f, 1.0f), S_OK);
    ASSERT_EQ(device->BindProgram(vp), S_OK);
    ASSERT_EQ(device->BindProgram(fp), S_OK);
    device->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawClipQuad();
    EXPECT_EQ(ReadTarget().At(32, 32) & 0xFFFFFF, 0x0080FFu);

    // Line 3 of the included file lacks its semicolon; the including file's error after it
    // (line 3, an undeclared name) keeps its own line too.
    const std::string broken = WriteFile("broken_shade.glsl", "uniform vec4 Tint;\nvec4 Shade() {\n    return Tint\n}\n");
    const std::string brokenName = std::filesystem::path(broken).filename().string();
    const std::string main = WriteFile("broken_main.glsl", "#include \"" + brokenName + "\"\nvoid main() {\n    gfx_FragColor = Missing;\n}\n");
    Ref<Program> program;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(device->CreateProgramFromFile(main.c_str(), ProgramKind::Fragment, &program), E_FAIL);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(program);
    // The error must be given as the included file's path with its own line number. A log that
    // kept a numeric source index instead, such as 1:4(, fails the second check.
    EXPECT_NE(log.find(broken + ":4("), std::string::npos) << "the parser stops at the brace on line 4:\n" << log;
    EXPECT_EQ(log.find("1:4("), std::string::npos) << "no bare source numbers are left:\n" << log;
}

}  // namespace
}  // namespace gfx::test
