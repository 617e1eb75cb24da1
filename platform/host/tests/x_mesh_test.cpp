// .x meshes: the file's vertices in the file's order and number, its triangles and
// subsets, normals and texture coordinates, frames, and clean failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/x_mesh.h"

namespace {

namespace fs = std::filesystem;

struct XMesh : ::testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tavo-x-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& text) const {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    fs::path dir;
};

// Six vertices shared between four faces (a quad and three triangles), two materials
// used out of order. Vertex 2 and vertex 5 sit in one place with different texture
// coordinates; the faces first use the vertices in an order quite unlike the file's
// (4, 2, 0, ...), and the quad is a polygon of four corners.
constexpr std::array<std::array<float, 3>, 6> shared_positions{{
    {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, -0.25f}, {2.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 0.0f},
}};
constexpr std::array<std::array<float, 2>, 6> shared_uvs{{
    {0.0f, 1.0f}, {0.5f, 1.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.5f}, {0.75f, 0.25f},
}};

const char* const shared_mesh = R"(xof 0303txt 0032
// four faces over six shared vertices
template Unused { <3D82AB44-62DA-11CF-AB39-0020AF71E433> DWORD x; }
Material Red { 1.0;0.0;0.0;1.0;; 8.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; }
Material Blue { 0.0;0.0;1.0;1.0;; 8.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; TextureFilename { "blue; tiles.bmp"; } }
Mesh shared {
 6;
 0.0; 0.0; 0.0;,
 1.0; 0.0; 0.5;,
 1.0; 1.0; 0.0;,
 0.0; 1.0; -0.25;,
 2.0; 0.5; 0.0;,
 1.0; 1.0; 0.0;;
 4;
 3; 4, 2, 0;,
 4; 0, 3, 2, 1;,
 3; 1, 5, 4;,
 3; 3, 5, 2;;
 MeshMaterialList { 2; 4; 1, 0, 1, 0;; {Red} {Blue} }
 MeshNormals {
  2; 0.0; 0.0; -1.0;, 0.0; 0.0; -2.0;;
  4; 3; 0, 0, 0;, 4; 0, 0, 0, 0;, 3; 1, 1, 1;, 3; 1, 1, 1;;
 }
 MeshTextureCoords { 6; 0.0; 1.0;, 0.5; 1.0;, 0.5; 0.0;, 0.0; 0.0;, 1.0; 0.5;, 0.75; 0.25;; }
}
)";

TEST_F(XMesh, SharedVerticesKeepTheFilesCountAndOrder) {
    host::mesh_data mesh;
    ASSERT_EQ(host::load_x_mesh(write("shared.x", shared_mesh).c_str(), &mesh), gfx::S_OK);
    ASSERT_EQ(mesh.vertex_count(), shared_positions.size());
    for (std::size_t v = 0; v < shared_positions.size(); ++v) {
        SCOPED_TRACE(v);
        EXPECT_FLOAT_EQ(mesh.vertices[v].position.x, shared_positions[v][0]);
        EXPECT_FLOAT_EQ(mesh.vertices[v].position.y, shared_positions[v][1]);
        EXPECT_FLOAT_EQ(mesh.vertices[v].position.z, shared_positions[v][2]);
        EXPECT_FLOAT_EQ(mesh.vertices[v].u, shared_uvs[v][0]);
        EXPECT_FLOAT_EQ(mesh.vertices[v].v, shared_uvs[v][1]);
        // Every face gives a normal straight towards -z.
        EXPECT_NEAR(mesh.vertices[v].normal.z, -1.0f, 1e-6f);
    }
}

TEST_F(XMesh, FacesBecomeTrianglesInTheFilesWindingWithTheirMaterialAsAttribute) {
    host::mesh_data mesh;
    ASSERT_EQ(host::load_x_mesh(write("shared.x", shared_mesh).c_str(), &mesh), gfx::S_OK);
    // The quad 0 3 2 1 as the fan 0 3 2, 0 2 1.
    const std::vector<std::uint32_t> triangles{4, 2, 0, 0, 3, 2, 0, 2, 1, 1, 5, 4, 3, 5, 2};
    const std::vector<std::uint32_t> attributes{1, 0, 0, 1, 0};
    EXPECT_EQ(mesh.indices, triangles);
    EXPECT_EQ(mesh.attributes, attributes);
    EXPECT_TRUE(mesh.sixteen_bit_indices());
}

// One normal per file vertex, however many the faces give it: their average.
TEST_F(XMesh, AVertexGivenSeveralNormalsGetsTheirAverage) {
    const std::string text = R"(xof 0303txt 0032
Mesh {
 4; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;;
 2; 3; 0,2,1;, 3; 0,3,2;;
 MeshNormals { 2; 1.0;0.0;0.0;, 0.0;1.0;0.0;; 2; 3; 0,0,0;, 3; 1,1,1;; }
})";
    host::mesh_data mesh;
    ASSERT_EQ(host::load_x_mesh(write("normals.x", text).c_str(), &mesh), gfx::S_OK);
    ASSERT_EQ(mesh.vertex_count(), 4u);
    const float half = std::sqrt(0.5f);
    const float expected[4][3] = {{half, half, 0}, {1, 0, 0}, {half, half, 0}, {0, 1, 0}};
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(mesh.vertices[v].normal.x, expected[v][0], 1e-6f);
        EXPECT_NEAR(mesh.vertices[v].normal.y, expected[v][1], 1e-6f);
        EXPECT_NEAR(mesh.vertices[v].normal.z, expected[v][2], 1e-6f);
    }
}

// Without normals in the file each vertex gets the area-weighted normal of its faces, on
// the side from which the faces run clockwise.
TEST_F(XMesh, AMeshWithoutNormalsGetsThemFromItsFaces) {
    const std::string text = R"(xof 0303txt 0032
Mesh tent {
 5; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;, 2.0;0.0;0.0;;
 3; 3; 0,2,1;, 3; 0,3,2;, 3; 1,4,2;;
})";
    host::mesh_data mesh;
    ASSERT_EQ(host::load_x_mesh(write("bare.x", text).c_str(), &mesh), gfx::S_OK);
    ASSERT_EQ(mesh.vertex_count(), 5u);
    EXPECT_NEAR(mesh.vertices[0].normal.z, -1.0f, 1e-6f);  // clockwise seen from -z
    EXPECT_NEAR(mesh.vertices[4].normal.z, 1.0f, 1e-6f);   // 1 4 2 runs the other way
    EXPECT_EQ(mesh.attributes, (std::vector<std::uint32_t>{0, 0, 0}));
}

// Meshes in frames are moved by their frames (inner first), and several meshes are put
// together in file order with the attributes of later ones after the earlier ones'.
TEST_F(XMesh, FramesMoveTheirMeshesAndMeshesFollowEachOther) {
    const std::string text = R"(xof 0303txt 0032
Mesh first {
 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;
 1; 3; 0,2,1;;
 MeshMaterialList { 2; 1; 1;; Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; } Material { 1.0;0.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; } }
}
Frame outer {
 FrameTransformMatrix { 2.0,0.0,0.0,0.0, 0.0,2.0,0.0,0.0, 0.0,0.0,2.0,0.0, 10.0,0.0,0.0,1.0;; }
 Frame inner {
  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,5.0,0.0,1.0;; }
  Mesh second {
   3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;
   1; 3; 0,2,1;;
  }
 }
})";
    host::mesh_data mesh;
    ASSERT_EQ(host::load_x_mesh(write("frames.x", text).c_str(), &mesh), gfx::S_OK);
    ASSERT_EQ(mesh.vertex_count(), 6u);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 2, 1, 3, 5, 4}));
    EXPECT_EQ(mesh.attributes, (std::vector<std::uint32_t>{1, 2}));
    // (1, 0, 0) moved up 5 by the inner frame, then doubled and moved 10 right.
    EXPECT_FLOAT_EQ(mesh.vertices[4].position.x, 12.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[4].position.y, 10.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].position.x, 1.0f);
}

TEST_F(XMesh, MissingAndBrokenFilesFailNamingTheFile) {
    struct failure_case {
        const char* name;
        const char* text;  // null: no file
        gfx::HRESULT expected;
    };
    const failure_case cases[] = {
        {"missing.x", nullptr, gfx::E_FILE_NOT_FOUND},
        {"empty.x", "", gfx::E_FAIL},
        {"words.x", "this is no mesh at all", gfx::E_FAIL},
        {"binary.x", "xof 0303bin 0032\x01\x02\x03", gfx::E_FAIL},
        {"cut.x", "xof 0303txt 0032\nMesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;", gfx::E_FAIL},
        {"index.x", "xof 0303txt 0032\nMesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3; 0,1,7;; }", gfx::E_FAIL},
        {"nomesh.x", "xof 0303txt 0032\nMaterial { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }", gfx::E_FAIL},
        // A count far beyond the file's entries, and a material list without its materials:
        // both are refused from the file's own lists, before Assimp would act on them.
        {"count.x", "xof 0303txt 0032\nMesh { 4294967295; 0.0;0.0;0.0;; }", gfx::E_FAIL},
        {"materials.x", "xof 0303txt 0032\nMesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3; 0,1,2;; MeshMaterialList { 2; 1; 0;; } }",
         gfx::E_FAIL},
        // Normals whose faces name a normal that is not there, or differ from the mesh's faces.
        {"normal_index.x", "xof 0303txt 0032\nMesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3; 0,1,2;; MeshNormals { 1; 0.0;0.0;1.0;; 1; 3; 0,0,99999999;; } }",
         gfx::E_FAIL},
        {"normal_faces.x", "xof 0303txt 0032\nMesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3; 0,1,2;; MeshNormals { 1; 0.0;0.0;1.0;; 2; 3; 0,0,0;, 3; 0,0,0;; } }",
         gfx::E_FAIL},
        {"normal_corners.x", "xof 0303txt 0032\nMesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3; 0,1,2;; MeshNormals { 1; 0.0;0.0;1.0;; 1; 2; 0,0;; } }",
         gfx::E_FAIL},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.text ? write(c.name, c.text) : (dir / c.name).string();
        host::mesh_data mesh;
        mesh.indices = {0, 0, 0};  // anything left from before goes
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(host::load_x_mesh(path.c_str(), &mesh), c.expected);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(path), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_TRUE(mesh.vertices.empty());
        EXPECT_TRUE(mesh.indices.empty());
    }
}

TEST_F(XMesh, NullArgumentsAreRefused) {
    host::mesh_data mesh;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(host::load_x_mesh(nullptr, &mesh), gfx::ERR_INVALIDCALL);
    EXPECT_EQ(host::load_x_mesh(write("shared.x", shared_mesh).c_str(), nullptr), gfx::ERR_INVALIDCALL);
    ::testing::internal::GetCapturedStderr();
}

}  // namespace
