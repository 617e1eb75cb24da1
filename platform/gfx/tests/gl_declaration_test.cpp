// Vertex declarations on the GL device: fields from several streams reaching programs and the
// fixed-function stage, the constant registers c[], and programs with a named entry.
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "gl_temp_files.h"

namespace gfx::test {
namespace {

// Opaque black. Lit compares only the low 24 bits against it, so alpha never decides whether a
// pixel counts as drawn.
constexpr Color Clear = 0xFF000000;

class GlDeclarationTest : public GlTest {
protected:
    // Culling is turned off so the strips from Quad and DrawClipQuad draw whichever way they wind.
    // Lighting is off, and the target starts cleared to Clear with depth 1 before each test.
    void SetUp() override {
        GlTest::SetUp();
        device->SetRenderState(RS_CULLMODE, CULL_NONE);
        device->SetRenderState(RS_LIGHTING, 0);
        device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, Clear, 1.0f, 0);
    }

    // CreateVertexDeclaration takes only a pointer and no count, so the DeclEnd element appended
    // here marks where the list stops. On failure the EXPECT records it and an empty Ref is
    // returned.
    Ref<VertexDeclaration> Declare(std::initializer_list<VertexElement> fields) {
        std::vector<VertexElement> list(fields);
        list.push_back(DeclEnd());
        Ref<VertexDeclaration> declaration;
        EXPECT_EQ(device->CreateVertexDeclaration(list.data(), &declaration), S_OK);
        return declaration;
    }

    // For std::array, sizeof(vertices) is the whole array's bytes. It is used both to size the
    // managed buffer and to copy into it, and the lock at offset 0 with size 0 takes the whole
    // buffer.
    template <class T, size_t N>
    Ref<VertexBuffer> Buffer(const std::array<T, N>& vertices) {
        Ref<VertexBuffer> buffer;
        EXPECT_EQ(device->CreateVertexBuffer(sizeof(vertices), USAGE_WRITEONLY, 0, POOL_MANAGED, &buffer), S_OK);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), S_OK);
        std::memcpy(data, vertices.data(), sizeof(vertices));
        EXPECT_EQ(buffer->Unlock(), S_OK);
        return buffer;
    }

    // Every call writes the text to the same "program.glsl" in files, so each load overwrites the
    // previous text. A null entry asks for the default entry, which the named-entry test shows is
    // main. On failure an empty Ref comes back, which callers catch with ASSERT_TRUE.
    Ref<Program> Load(const char* text, ProgramKind kind = ProgramKind::Vertex, const char* entry = nullptr) {
        Ref<Program> program;
        EXPECT_EQ(device->CreateProgramFromFile(files.Write("program.glsl", text).c_str(), entry, kind, &program), S_OK);
        return program;
    }

    // A quad over x0..x1, y0..y1 of clip space at depth 0.5, drawn from user memory.
    void DrawClipQuad(float x0, float y0, float x1, float y1) {
        // Top left, top right, bottom left, bottom right: as a strip this makes two triangles
        // covering the rectangle. SetFVF gives the draw a position-only format, so any declaration
        // set earlier is not used for it.
        const float quad[4][3] = {{x0, y1, 0.5f}, {x1, y1, 0.5f}, {x0, y0, 0.5f}, {x1, y0, 0.5f}};
        device->SetFVF(FVF_XYZ);
        ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(quad[0])), S_OK);
    }

    TempFiles files;
};

// Any RGB other than the clear colour counts as lit, so a pixel drawn pure black would read as
// unlit.
bool Lit(const Image& image, UINT x, UINT y) { return (image.At(x, y) & 0xFFFFFF) != (Clear & 0xFFFFFF); }

// Corners of a quad as a triangle strip: top left, top right, bottom left, bottom right.
std::array<Vec3, 4> Quad(float x0, float y0, float x1, float y1) {
    // In clip space y grows upward, so y1 is the top edge.
    return {Vec3{x0, y1, 0.5f}, Vec3{x1, y1, 0.5f}, Vec3{x0, y0, 0.5f}, Vec3{x1, y0, 0.5f}};
}

TEST_F(GlDeclarationTest, KeyPosesFromThreeStreamsBlendByTheWeightsInC2) {
    Ref<Program> blend = Load(R"(// One mesh in three key poses, mixed by the weights in c[2].
layout(location = GFX_POSITION) in vec3 pose0;
layout(location = GFX_POSITION1) in vec3 pose1;
layout(location = GFX_POSITION2) in vec3 pose2;
void main() {
    gl_Position = vec4(pose0 * c[2].x + pose1 * c[2].y + pose2 * c[2].z, 1.0);
}
)");
    ASSERT_TRUE(blend);
    // Pose 0 on the left, pose 1 on the right, pose 2 at the top. The streams differ in
    // layout: pose 1 sits 4 bytes into a 16-byte vertex, pose 2 starts two vertices into
    // its buffer.
    const auto left = Quad(-1.0f, -0.25f, -0.5f, 0.25f);
    // On the 64 x 64 target, clip x maps to pixel (x + 1) * 32 and y to (1 - y) * 32. For example,
    // left covers pixels 0..16 by 24..40, right covers 48..64, and top covers x 24..40 by y 0..16.
    const auto right = Quad(0.5f, -0.25f, 1.0f, 0.25f);
    const auto top = Quad(-0.25f, 0.5f, 0.25f, 1.0f);
    // The leading float puts the position 4 bytes into a 16-byte vertex. The declaration's offset
    // 4 for stream 1 depends on this layout.
    struct Padded {
        float pad;
        Vec3 p;
    };
    // The pad value 9 is never read by the declaration.
    const std::array<Padded, 4> padded{{{9, right[0]}, {9, right[1]}, {9, right[2]}, {9, right[3]}}};
    // The two filler entries come before the pose. Stream 2's start offset of 2 * sizeof(Vec3),
    // which is 24 bytes, skips them.
    const std::array<Vec3, 6> shifted{Vec3{9.0f}, Vec3{9.0f}, top[0], top[1], top[2], top[3]};
    Ref<VertexBuffer> stream0 = Buffer(left), stream1 = Buffer(padded), stream2 = Buffer(shifted);
    // Each element gives stream, byte offset, type, method, usage and usage index. The program
    // reaches usage indices 0, 1 and 2 of POSITION through GFX_POSITION, GFX_POSITION1 and
    // GFX_POSITION2.
    Ref<VertexDeclaration> poses = Declare({{0, 0, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0},
                                            {1, 4, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 1},
                                            {2, 0, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 2}});
    ASSERT_EQ(device->SetVertexDeclaration(poses), S_OK);
    ASSERT_EQ(device->SetStreamSource(0, stream0, 0, sizeof(Vec3)), S_OK);
    ASSERT_EQ(device->SetStreamSource(1, stream1, 0, sizeof(Padded)), S_OK);
    ASSERT_EQ(device->SetStreamSource(2, stream2, 2 * sizeof(Vec3), sizeof(Vec3)), S_OK);
    ASSERT_EQ(device->SetVertexProgram(blend), S_OK);

    // Probes in pixels: inside the left, right, top, middle and upper-left-between quads.
    const std::array<std::array<UINT, 2>, 5> probes{{{8, 32}, {56, 32}, {32, 8}, {32, 32}, {20, 20}}};
    struct Case {
        float w0, w1, w2;
        size_t lit;  // the one probe the blended quad covers
    };
    // Case 3 averages left and right: x from -0.25 to 0.25 and y from -0.25 to 0.25, which is
    // pixels 24..40 in both axes and holds probe (32, 32). Case 4 averages left and top: x from
    // -0.625 to -0.125 and y from 0.125 to 0.625, which is pixels 12..28 and holds probe (20, 20).
    const Case cases[] = {{1, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 1, 2}, {0.5f, 0.5f, 0, 3}, {0.5f, 0, 0.5f, 4}};
    for (const Case& c : cases) {
        // Each case clears first, so a quad left from the previous case cannot light a probe.
        device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, Clear, 1.0f, 0);
        ASSERT_EQ(device->SetVertexConstant(2, c.w0, c.w1, c.w2, 0), S_OK);
        // Two strip triangles from vertex 0 read the first four vertices of each stream.
        ASSERT_EQ(device->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), S_OK);
        const Image image = ReadTarget();
        // Every probe is checked, so a case passes only if exactly its own probe is lit.
        for (size_t i = 0; i < probes.size(); ++i)
            EXPECT_EQ(Lit(image, probes[i][0], probes[i][1]), i == c.lit)
                << "weights " << c.w0 << ", " << c.w1 << ", " << c.w2 << ", probe " << i;
    }
}

TEST_F(GlDeclarationTest, TwoFloatPositionsAndColoursReachProgramAndFixedStage) {
    Ref<Program> pass = Load(R"(layout(location = GFX_POSITION) in vec4 position;
layout(location = GFX_DIFFUSE) in vec4 colour;
void main() {
    gl_Position = position;
    gfx_Diffuse = colour;
}
)");
    ASSERT_TRUE(pass);
    // The packed colour DWORD follows the two floats, at byte 8, which makes the vertex 12 bytes.
    Ref<VertexDeclaration> flat = Declare({{0, 0, DECLTYPE_FLOAT2, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0},
                                           {0, 8, DECLTYPE_COLOR, DECLMETHOD_DEFAULT, DECLUSAGE_COLOR, 0}});
    struct V {
        float x, y;
        DWORD colour;
    };
    // The left half of clip space; z and w are not given and read as 0 and 1.
    const V quad[4] = {{-1, 1, 0xFF204080}, {0, 1, 0xFF204080}, {-1, -1, 0xFF204080}, {0, -1, 0xFF204080}};
    // The second pass sets a null program, so the same declaration has to feed the fixed-function
    // stage. The target is cleared each pass so that the first pass's pixels cannot satisfy the
    // second.
    for (Program* program : {pass.Get(), static_cast<Program*>(nullptr)}) {
        SCOPED_TRACE(program ? "program" : "fixed-function stage");
        device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, Clear, 1.0f, 0);
        ASSERT_EQ(device->SetVertexProgram(program), S_OK);
        ASSERT_EQ(device->SetVertexDeclaration(flat), S_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(V)), S_OK);
        const Image image = ReadTarget();
        EXPECT_EQ(image.At(16, 32) & 0xFFFFFF, 0x204080u);
        EXPECT_EQ(image.At(31, 5) & 0xFFFFFF, 0x204080u);
        EXPECT_FALSE(Lit(image, 32, 32));
        EXPECT_FALSE(Lit(image, 48, 60));
    }
}

TEST_F(GlDeclarationTest, ConstantRegistersReachTheNextDraw) {
    // The first check below expects the sum to equal c[95] alone, so c[0] adds nothing before it
    // is set.
    Ref<Program> registers = Load(R"(layout(location = GFX_POSITION) in vec3 position;
void main() {
    gl_Position = vec4(position, 1.0);
    gfx_Diffuse = c[95] + c[0];
}
)");
    ASSERT_TRUE(registers);
    ASSERT_EQ(device->SetVertexProgram(registers), S_OK);
    // The quad spans all of clip space, so each draw repaints the centre pixel without a clear.
    auto drawn = [this] {
        DrawClipQuad(-1, -1, 1, 1);
        return ReadTarget().At(32, 32) & 0xFFFFFF;
    };

    ASSERT_EQ(device->SetVertexConstant(95, 0.25f, 0.5f, 0.75f, 1.0f), S_OK);
    const std::uint32_t first = drawn();
    // 0.25, 0.5 and 0.75 times 255 are 63.75, 127.5 and 191.25. The tolerance of 1 allows for
    // either rounding.
    EXPECT_NEAR(Red(first), 64, 1);
    EXPECT_NEAR(Green(first), 128, 1);
    EXPECT_NEAR(Blue(first), 191, 1);

    ASSERT_EQ(device->SetVertexConstant(95, 1, 0, 0, 1), S_OK);
    // c[0] is still zero here, so red alone, (1, 0, 0), is expected.
    EXPECT_EQ(drawn(), 0xFF0000u) << "a register set after a draw reaches the next one";
    const float blue[4] = {0, 0, 1, 0};
    // This writes one four-float register, starting at c[0], as (0, 0, 1, 0). Added to c[95] = (1,
    // 0, 0, 1), it gives magenta.
    ASSERT_EQ(device->SetVertexConstants(0, blue, 1), S_OK);
    EXPECT_EQ(drawn(), 0xFF00FFu);

    // A state block puts the registers back.
    DeviceState saved;
    // The captured state holds c[95] = (1, 0, 0, 1) and c[0] = (0, 0, 1, 0).
    ASSERT_EQ(device->CaptureState(&saved), S_OK);
    ASSERT_EQ(device->SetVertexConstant(95, 0, 1, 0, 1), S_OK);
    ASSERT_EQ(device->SetVertexConstant(0, 0, 0, 0, 0), S_OK);
    EXPECT_EQ(drawn(), 0x00FF00u);
    // If ApplyState did not restore both registers, the next draw would stay green instead of
    // magenta.
    ASSERT_EQ(device->ApplyState(&saved), S_OK);
    EXPECT_EQ(drawn(), 0xFF00FFu);
}

TEST_F(GlDeclarationTest, NamedEntryIsTheProgramAndItsParametersMoveTheDrawing) {
    // Both programs are built from this one path. Ripple transforms the position and writes green,
    // while main passes it through and writes red, so the colour shows which entry ran.
    const std::string path = files.Write("ripple.glsl", R"(// Two entry points in one file; the device is asked for one of them.
uniform mat4 mWorldViewProj;
layout(location = GFX_POSITION) in vec3 position;
void Ripple() {
    gl_Position = mWorldViewProj * vec4(position, 1.0);
    gfx_Diffuse = vec4(0.0, 1.0, 0.0, 1.0);
}
void main() {
    gl_Position = vec4(position, 1.0);
    gfx_Diffuse = vec4(1.0, 0.0, 0.0, 1.0);
}
)");
    Ref<Program> ripple, plain;
    ASSERT_EQ(device->CreateProgramFromFile(path.c_str(), "Ripple", ProgramKind::Vertex, &ripple), S_OK);
    ASSERT_EQ(device->CreateProgramFromFile(path.c_str(), ProgramKind::Vertex, &plain), S_OK);
    // The handle's index maps back to the same name through ParameterName.
    const ProgramParam wvp = ripple->GetParameter("mWorldViewProj");
    ASSERT_TRUE(wvp.Valid());
    EXPECT_STREQ(ripple->ParameterName(wvp.index), "mWorldViewProj");
    EXPECT_FALSE(ripple->GetParameter("position").Valid()) << "vertex inputs are not parameters";

    ASSERT_EQ(device->SetVertexProgram(ripple), S_OK);
    // With the identity matrix the quad stays at pixels 24..40, so the centre is green and (48,
    // 32) is still black.
    ASSERT_EQ(device->SetProgramMatrix(wvp, MatrixIdentity()), S_OK);
    DrawClipQuad(-0.25f, -0.25f, 0.25f, 0.25f);
    Image image = ReadTarget();
    EXPECT_EQ(image.At(32, 32) & 0xFFFFFF, 0x00FF00u) << "the Ripple entry draws";
    EXPECT_FALSE(Lit(image, 48, 32));

    // Given row by row and read as M * v: the last column moves x by half the screen.
    ASSERT_EQ(device->SetProgramMatrix(wvp, MatrixTranspose(MatrixTranslation(0.5f, 0, 0))), S_OK);
    device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, Clear, 1.0f, 0);
    // The quad now spans x from 0.25 to 0.75, which is pixels 40..56, so (48, 32) is lit and the
    // centre is not.
    DrawClipQuad(-0.25f, -0.25f, 0.25f, 0.25f);
    image = ReadTarget();
    EXPECT_FALSE(Lit(image, 32, 32));
    EXPECT_EQ(image.At(48, 32) & 0xFFFFFF, 0x00FF00u);

    // The same file's main, asked for by default, is another program.
    ASSERT_EQ(device->SetVertexProgram(plain), S_OK);
    // No clear is needed here because this draw repaints the centre, which the previous draw left
    // black.
    DrawClipQuad(-0.25f, -0.25f, 0.25f, 0.25f);
    EXPECT_EQ(ReadTarget().At(32, 32) & 0xFFFFFF, 0xFF0000u);

    Ref<Program> missing;
    ::testing::internal::CaptureStderr();
    // Asking for an entry the file lacks fails. The log must name both the file path and the
    // quoted entry, and the output Ref stays empty.
    EXPECT_EQ(device->CreateProgramFromFile(path.c_str(), "Wave", ProgramKind::Vertex, &missing), E_FAIL);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(path), std::string::npos) << log;
    EXPECT_NE(log.find("\"Wave\""), std::string::npos) << log;
    EXPECT_FALSE(missing);
}

TEST_F(GlDeclarationTest, DeclarationFeedsTheFixedFunctionStageFromTwoStreams) {
    // Position and colour in stream 0, texture coordinates in stream 1.
    Ref<VertexDeclaration> split = Declare({{0, 0, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0},
                                            {0, 12, DECLTYPE_COLOR, DECLMETHOD_DEFAULT, DECLUSAGE_COLOR, 0},
                                            {1, 0, DECLTYPE_FLOAT2, DECLMETHOD_DEFAULT, DECLUSAGE_TEXCOORD, 0}});
    struct Placed {
        Vec3 p;
        DWORD colour;
    };
    const auto corners = Quad(-1, -1, 1, 1);
    const std::array<Placed, 4> placed{{{corners[0], 0xFF8040C0}, {corners[1], 0xFF8040C0}, {corners[2], 0xFF8040C0},
                                        {corners[3], 0xFF8040C0}}};
    // u is 0 on the left corners and 1 on the right ones, so u runs across the screen.
    const std::array<Vec2, 4> uv{Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}};
    Ref<VertexBuffer> stream0 = Buffer(placed), stream1 = Buffer(uv);
    // Black on the left, white on the right, times the vertex colour.
    Ref<Texture> texture = MakeTexture(2, 1, [](UINT x, UINT) { return x ? 0xFFFFFFFFu : 0xFF000000u; });
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    // No vertex program is set in this test, so the fixed-function stage reads all three fields
    // through the declaration.
    ASSERT_EQ(device->SetVertexDeclaration(split), S_OK);
    ASSERT_EQ(device->SetStreamSource(0, stream0, 0, sizeof(Placed)), S_OK);
    ASSERT_EQ(device->SetStreamSource(1, stream1, 0, sizeof(Vec2)), S_OK);
    ASSERT_EQ(device->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), S_OK);
    const Image image = ReadTarget();
    EXPECT_EQ(image.At(10, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.At(50, 50) & 0xFFFFFF, 0x8040C0u);
}

TEST_F(GlDeclarationTest, FurtherInputsBeyondTheFreeLocationsStillReachTheProgram) {
    // Seven further inputs: more than the three locations no standard input has.
    Ref<Program> many = Load(R"(layout(location = GFX_POSITION) in vec3 position;
layout(location = GFX_POSITION1) in vec3 p1;
layout(location = GFX_POSITION2) in vec3 p2;
layout(location = GFX_POSITION3) in vec3 p3;
layout(location = GFX_NORMAL1) in vec3 n1;
layout(location = GFX_NORMAL2) in vec3 n2;
layout(location = GFX_NORMAL3) in vec3 n3;
layout(location = GFX_TANGENT) in vec3 tangent;
void main() {
    gl_Position = vec4(position, 1.0);
    // c[0] picks one input; the others count for nothing but stay read.
    vec3 others = (p1 + p2 + p3 + n1 + n2) * c[0].z;
    gfx_Diffuse = vec4(tangent * c[0].x + n3 * c[0].y + others, 1.0);
}
)");
    ASSERT_TRUE(many);
    struct V {
        Vec3 position, p1, p2, p3, n1, n2, n3, tangent;
    };
    // Eight Vec3 fields make a 96-byte vertex. The declaration's offsets 0, 12, …, 84 follow the
    // struct order.
    const auto corners = Quad(-1, -1, 1, 1);
    std::array<V, 4> vertices{};
    for (size_t i = 0; i < 4; ++i)
        vertices[i] = {corners[i], Vec3{0.1f}, Vec3{0.2f}, Vec3{0.3f}, Vec3{0.4f}, Vec3{0.6f}, Vec3{0, 0.5f, 1}, Vec3{1, 0.5f, 0}};
    auto field = [](std::uint16_t offset, std::uint8_t usage, std::uint8_t index) {
        return VertexElement{0, offset, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, usage, index};
    };
    Ref<VertexDeclaration> declaration =
        Declare({field(0, DECLUSAGE_POSITION, 0), field(12, DECLUSAGE_POSITION, 1), field(24, DECLUSAGE_POSITION, 2),
                 field(36, DECLUSAGE_POSITION, 3), field(48, DECLUSAGE_NORMAL, 1), field(60, DECLUSAGE_NORMAL, 2),
                 field(72, DECLUSAGE_NORMAL, 3), field(84, DECLUSAGE_TANGENT, 0)});
    Ref<VertexBuffer> stream = Buffer(vertices);
    ASSERT_EQ(device->SetVertexProgram(many), S_OK);
    ASSERT_EQ(device->SetVertexDeclaration(declaration), S_OK);
    ASSERT_EQ(device->SetStreamSource(0, stream, 0, sizeof(V)), S_OK);
    struct Case {
        float tangent, normal3, others;
        std::uint32_t colour;
    };
    // The other five sum to 1.6 of each channel: a quarter of that is 0.4, or 102.
    const Case cases[] = {{1, 0, 0, 0xFF8000u}, {0, 1, 0, 0x0080FFu}, {0, 0, 0.25f, 0x666666u}};
    for (const Case& c : cases) {
        // x, y and z of c[0] select tangent, n3 and the other five in the program.
        ASSERT_EQ(device->SetVertexConstant(0, c.tangent, c.normal3, c.others, 0), S_OK);
        ASSERT_EQ(device->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), S_OK);
        // No clear is needed between cases because the full-screen quad repaints the centre.
        const std::uint32_t got = ReadTarget().At(32, 32) & 0xFFFFFF;
        for (auto channel : {Red, Green, Blue})
            EXPECT_NEAR(channel(got), channel(c.colour), 1) << std::hex << "got 0x" << got << ", want 0x" << c.colour;
    }
}

TEST_F(GlDeclarationTest, ProgramNamingMoreInputsThanLocationsIsRefused) {
    std::string text = "void main() {\n    vec4 sum = vec4(0.0);\n";
    std::string inputs;
    int n = 0;
    // This is seventeen inputs. Each one is declared as a vec4 and added into sum, so every one is
    // read.
    for (const char* macro : {"GFX_POSITION", "GFX_NORMAL", "GFX_PSIZE", "GFX_DIFFUSE", "GFX_SPECULAR", "GFX_TEXCOORD0",
                              "GFX_TEXCOORD1", "GFX_TEXCOORD2", "GFX_TEXCOORD3", "GFX_TEXCOORD4", "GFX_TEXCOORD5", "GFX_TEXCOORD6",
                              "GFX_TEXCOORD7", "GFX_POSITION1", "GFX_TANGENT", "GFX_BINORMAL", "GFX_BLENDWEIGHT"}) {
        // The declarations are collected apart and placed before main when the file is written, so
        // each input is declared before use.
        inputs += "layout(location = " + std::string(macro) + ") in vec4 in" + std::to_string(n) + ";\n";
        // n is incremented only here, after the matching declaration line has used the same
        // number.
        text += "    sum += in" + std::to_string(n++) + ";\n";
    }
    text += "    gl_Position = sum;\n}\n";
    const std::string path = files.Write("seventeen.glsl", inputs + text);
    Ref<Program> program;
    ::testing::internal::CaptureStderr();
    // The program is refused at load with E_FAIL. The captured log must name the file, and the
    // output Ref stays empty.
    EXPECT_EQ(device->CreateProgramFromFile(path.c_str(), ProgramKind::Vertex, &program), E_FAIL);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(path), std::string::npos) << log;
    EXPECT_FALSE(program);
}

}  // namespace
}  // namespace gfx::test
