// Cube textures on the GL device: faces in Direct3D's order and orientation, sampled by a
// fixed-function stage and by a program's cube sampler, levels per face, and samplers that
// take only their own kind of texture, on both devices.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/memory_device.h"
#include "gl_fixture.h"
#include "gl_temp_files.h"

namespace gfx::test {
namespace {

// How Direct3D lays out a face image: looking along `major` from the centre of the cube,
// u grows toward `right` and v (row 0 at the top) toward `down`.
struct FaceAxes {
    CubeFace face;
    Vec3 major, right, down;
};
const std::array<FaceAxes, CubeFaceCount> Faces{{
    {CUBEFACE_POSITIVE_X, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
    {CUBEFACE_NEGATIVE_X, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {CUBEFACE_POSITIVE_Y, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {CUBEFACE_NEGATIVE_Y, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {CUBEFACE_POSITIVE_Z, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
    {CUBEFACE_NEGATIVE_Z, {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
}};

constexpr UINT Edge = 2;
// Written through a one-texel lock rectangle after the whole faces.
constexpr UINT PatchedFace = CUBEFACE_NEGATIVE_Z, PatchedX = 1, PatchedY = 1;
constexpr std::uint32_t Patch = 0xFF123456;

// Every texel of level 0 differs: the face in red, the column in green, the row in blue.
std::uint32_t Texel(UINT face, UINT x, UINT y) {
    if (face == PatchedFace && x == PatchedX && y == PatchedY) return Patch;
    return 0xFF000000u | (face + 1) * 0x20u << 16 | (x ? 0xC0u : 0x40u) << 8 | (y ? 0xC0u : 0x40u);
}
// Level 1 is one texel per face.
std::uint32_t SmallTexel(UINT face) { return 0xFF0000F0u | (face + 1) * 0x20u << 8; }

// A cell of the target per texel of level 0: eight columns of 8 x 16 pixels.
struct Cell {
    UINT face, x, y;
    UINT Index() const { return face * Edge * Edge + y * Edge + x; }
    UINT Left() const { return Index() % 8 * 8; }
    UINT Top() const { return Index() / 8 * 16; }
    // The direction through the centre of the texel.
    Vec3 Direction() const {
        const FaceAxes& f = Faces[face];
        return f.major + (x ? 0.5f : -0.5f) * f.right + (y ? 0.5f : -0.5f) * f.down;
    }
};

std::vector<Cell> AllCells() {
    std::vector<Cell> cells;
    for (UINT face = 0; face < CubeFaceCount; ++face)
        for (UINT y = 0; y < Edge; ++y)
            for (UINT x = 0; x < Edge; ++x) cells.push_back({face, x, y});
    return cells;
}

class GlCubeTextureTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        device->SetRenderState(RS_CULLMODE, CULL_NONE);
        device->SetRenderState(RS_LIGHTING, 0);
    }

    Ref<CubeTexture> MakeCube() {
        Ref<CubeTexture> cube;
        EXPECT_EQ(device->CreateCubeTexture(Edge, 0, 0, FMT_A8R8G8B8, POOL_MANAGED, &cube), S_OK);
        if (!cube) return cube;
        for (UINT face = 0; face < CubeFaceCount; ++face) {
            const auto f = static_cast<CubeFace>(face);
            LockedRect locked;
            EXPECT_EQ(cube->LockRect(f, 0, &locked, nullptr, 0), S_OK);
            EXPECT_GE(locked.Pitch, static_cast<int>(Edge * 4));
            for (UINT y = 0; y < Edge; ++y)
                for (UINT x = 0; x < Edge; ++x)
                    reinterpret_cast<std::uint32_t*>(static_cast<char*>(locked.pBits) + y * locked.Pitch)[x] =
                        face == PatchedFace && x == PatchedX && y == PatchedY ? 0u : Texel(face, x, y);
            EXPECT_EQ(cube->UnlockRect(f, 0), S_OK);
            EXPECT_EQ(cube->LockRect(f, 1, &locked, nullptr, 0), S_OK);
            *static_cast<std::uint32_t*>(locked.pBits) = SmallTexel(face);
            EXPECT_EQ(cube->UnlockRect(f, 1), S_OK);
        }
        const Rect one{PatchedX, PatchedY, PatchedX + 1, PatchedY + 1};
        LockedRect locked;
        EXPECT_EQ(cube->LockRect(static_cast<CubeFace>(PatchedFace), 0, &locked, &one, 0), S_OK);
        *static_cast<std::uint32_t*>(locked.pBits) = Patch;
        EXPECT_EQ(cube->UnlockRect(static_cast<CubeFace>(PatchedFace), 0), S_OK);
        return cube;
    }

    // Each cell, with three texture coordinates: the direction of its texel.
    void DrawCells() {
        struct V {
            Vec3 position, direction;
        };
        std::vector<V> vertices;
        for (const Cell& c : AllCells()) {
            const float x0 = static_cast<float>(c.Left()) / 32 - 1, x1 = static_cast<float>(c.Left() + 8) / 32 - 1;
            const float y0 = 1 - static_cast<float>(c.Top() + 16) / 32, y1 = 1 - static_cast<float>(c.Top()) / 32;
            const Vec3 d = c.Direction();
            for (const Vec2 corner : {Vec2{x0, y1}, Vec2{x1, y1}, Vec2{x1, y0}, Vec2{x0, y1}, Vec2{x1, y0}, Vec2{x0, y0}})
                vertices.push_back({{corner.x, corner.y, 0.5f}, d});
        }
        const VertexElement fields[] = {{0, 0, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0},
                                        {0, 12, DECLTYPE_FLOAT3, DECLMETHOD_DEFAULT, DECLUSAGE_TEXCOORD, 0}, DeclEnd()};
        Ref<VertexDeclaration> declaration;
        ASSERT_EQ(device->CreateVertexDeclaration(fields, &declaration), S_OK);
        ASSERT_EQ(device->SetVertexDeclaration(declaration), S_OK);
        device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3), vertices.data(), sizeof(V)), S_OK);
    }

    // Every cell shows `expected(cell)`.
    void ExpectCells(const std::function<std::uint32_t(const Cell&)>& expected) {
        const Image image = ReadTarget();
        for (const Cell& c : AllCells())
            EXPECT_EQ(image.At(c.Left() + 4, c.Top() + 8) & 0xFFFFFF, expected(c) & 0xFFFFFF)
                << std::hex << "face " << c.face << ", texel " << c.x << ", " << c.y;
    }

    TempFiles files;
};

TEST_F(GlCubeTextureTest, FixedStageSamplesTheFaceEachDirectionPointsAt) {
    Ref<CubeTexture> cube = MakeCube();
    ASSERT_TRUE(cube);
    SurfaceDesc desc;
    ASSERT_EQ(cube->GetLevelDesc(1, &desc), S_OK);
    EXPECT_EQ(desc.width, 1u);
    EXPECT_EQ(cube->LevelCount(), 2u);

    ASSERT_EQ(device->SetTexture(0, cube), S_OK);
    ShowTextureOnly();
    DrawCells();
    ExpectCells([](const Cell& c) { return Texel(c.face, c.x, c.y); });

    // The stage takes a 2D texture again afterwards.
    Ref<Texture> flat = MakeTexture(1, 1, [](UINT, UINT) { return 0xFF00FF00u; });
    ASSERT_EQ(device->SetTexture(0, flat), S_OK);
    DrawCells();
    ExpectCells([](const Cell&) { return 0xFF00FF00u; });
}

TEST_F(GlCubeTextureTest, ProgramCubeSamplerReadsEveryFaceAndLevel) {
    Ref<Program> sky;
    ASSERT_EQ(device->CreateProgramFromFile(files.Write("sky.glsl", R"(uniform samplerCube Sky;
uniform float Lod;
void main() { gfx_FragColor = textureLod(Sky, gfx_TexCoord[0].xyz, Lod); }
)").c_str(),
                                            ProgramKind::Fragment, &sky),
              S_OK);
    Ref<CubeTexture> cube = MakeCube();
    ASSERT_TRUE(sky && cube);
    const ProgramParam sampler = sky->GetParameter("Sky");
    ASSERT_EQ(device->SetProgramTexture(sampler, cube), S_OK);
    ASSERT_EQ(device->SetProgramSamplerState(sampler, SAMP_MIPFILTER, TEXF_POINT), S_OK);
    ASSERT_EQ(device->SetFragmentProgram(sky), S_OK);

    ASSERT_EQ(device->SetProgramFloat(sky->GetParameter("Lod"), 0.0f), S_OK);
    DrawCells();
    ExpectCells([](const Cell& c) { return Texel(c.face, c.x, c.y); });

    ASSERT_EQ(device->SetProgramFloat(sky->GetParameter("Lod"), 1.0f), S_OK);
    DrawCells();
    ExpectCells([](const Cell& c) { return SmallTexel(c.face); });
}

// A 2D texture for a cube sampler, or a cube texture for any other, is refused alike by the
// memory device and the GL device; the stages take either.
TEST_F(GlCubeTextureTest, SamplersTakeOnlyTheirKindOfTextureOnBothDevices) {
    const std::string path = files.Write("both.glsl", R"(uniform sampler2D Flat;
uniform samplerCube Sky;
void main() { gfx_FragColor = texture(Flat, vec2(0.5)) + texture(Sky, vec3(1.0, 0.0, 0.0)); }
)");
    MemoryDevice memory;
    for (Device* d : {static_cast<Device*>(device.get()), static_cast<Device*>(&memory)}) {
        SCOPED_TRACE(d == &memory ? "memory device" : "GL device");
        Ref<Program> program;
        Ref<Texture> flat;
        Ref<CubeTexture> cube;
        ASSERT_EQ(d->CreateProgramFromFile(path.c_str(), ProgramKind::Fragment, &program), S_OK);
        ASSERT_EQ(d->CreateTexture(2, 2, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &flat), S_OK);
        ASSERT_EQ(d->CreateCubeTexture(2, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &cube), S_OK);
        struct Case {
            const char* param;
            BaseTexture* texture;
            HRESULT expected;
        };
        const Case cases[] = {{"Flat", flat, S_OK},       {"Sky", cube, S_OK},  {"Flat", cube, ERR_INVALIDCALL},
                              {"Sky", flat, ERR_INVALIDCALL}, {"Sky", nullptr, S_OK}, {"Flat", nullptr, S_OK}};
        for (const Case& c : cases)
            EXPECT_EQ(d->SetProgramTexture(program->GetParameter(c.param), c.texture), c.expected)
                << c.param << (c.texture == cube.Get() ? " given a cube" : c.texture ? " given a 2D texture" : " given nothing");
        EXPECT_EQ(d->SetTexture(0, cube), S_OK);
        EXPECT_EQ(d->SetTexture(1, flat), S_OK);
        EXPECT_EQ(d->SetTexture(0, nullptr), S_OK);
        EXPECT_EQ(d->SetTexture(1, nullptr), S_OK);
    }
    // Cg spells the cube sampler samplerCUBE; the memory device reads Cg sources.
    Ref<Program> cg;
    ASSERT_EQ(memory.CreateProgramFromFile(
                  files.Write("cg.cg", "void main(float3 r : TEXCOORD0, uniform samplerCUBE Env, out float4 c : COLOR) { c = texCUBE(Env, r); }\n")
                      .c_str(),
                  ProgramKind::Fragment, &cg),
              S_OK);
    Ref<CubeTexture> cube;
    Ref<Texture> flat;
    ASSERT_EQ(memory.CreateCubeTexture(2, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &cube), S_OK);
    ASSERT_EQ(memory.CreateTexture(2, 2, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &flat), S_OK);
    EXPECT_EQ(memory.SetProgramTexture(cg->GetParameter("Env"), cube), S_OK);
    EXPECT_EQ(memory.SetProgramTexture(cg->GetParameter("Env"), flat), ERR_INVALIDCALL);
}

}  // namespace
}  // namespace gfx::test
