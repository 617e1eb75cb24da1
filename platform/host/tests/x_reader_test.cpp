// The .x reader against Assimp's reading of the same files (the oracle), on the project's own
// meshes and on small hand-written ones; and what it does with damaged files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/x_mesh.h"
#include "x_assimp_oracle.h"

namespace {

namespace fs = std::filesystem;

// The file is read in binary, so the oracle sees the same bytes the reader sees, CRLF line ends
// included.
std::string text_of(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// The tolerance is relative past magnitude 1 and absolute below it: b = 1000 allows a difference
// of 0.01, and b = 0.2 allows 1e-5.
bool near(float a, float b) { return std::abs(a - b) <= 1e-5f * std::max(1.0f, std::abs(b)); }

// The reader's mesh of `path` equals Assimp's, vertex by vertex and triangle by triangle.
void expect_same_as_assimp(const fs::path& path) {
    SCOPED_TRACE(path.string());
    host::mesh_data ours;
    ::testing::internal::CaptureStderr();
    // The reader's stderr is captured so that, if the read fails, its message is printed with the
    // assertion.
    const gfx::HRESULT read = host::load_x_mesh(path.c_str(), &ours);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(read, gfx::S_OK) << said;
    host::mesh_data theirs;
    std::string why;
    // Assimp gets the same bytes as a string. On failure, `why` says which step of the oracle
    // refused the file.
    ASSERT_TRUE(x_oracle::read_with_assimp(text_of(path), &theirs, &why)) << "Assimp: " << why;
    // This ASSERT returns only from this helper. The counts must match before the loop indexes
    // both meshes with the same v.
    ASSERT_EQ(ours.vertex_count(), theirs.vertex_count());
    // Indices and attributes are compared as whole vectors, so the order and winding of the
    // triangles must agree too.
    EXPECT_EQ(ours.indices, theirs.indices);
    EXPECT_EQ(ours.attributes, theirs.attributes);
    for (std::size_t v = 0; v < ours.vertex_count(); ++v) {
        const host::mesh_vertex& a = ours.vertices[v];
        const host::mesh_vertex& b = theirs.vertices[v];
        const bool same = near(a.position.x, b.position.x) && near(a.position.y, b.position.y) &&
                          near(a.position.z, b.position.z) && near(a.normal.x, b.normal.x) &&
                          near(a.normal.y, b.normal.y) && near(a.normal.z, b.normal.z) && near(a.u, b.u) && near(a.v, b.v);
        // Only one failure is reported per mesh: the first differing vertex ends the check instead
        // of reporting every later one.
        if (!same) {
            ADD_FAILURE() << "vertex " << v << " differs";
            return;
        }
    }
}

// The meshes in the models directory under TAVO_DATA_DIR are each compared with the oracle.
TEST(XReaderOracle, TheProjectsMeshesReadAsAssimpReadsThem) {
    for (const char* name : {"dolphin1.x", "dolphin2.x", "dolphin3.x", "SeaFloor.x"})
        expect_same_as_assimp(fs::path(TAVO_DATA_DIR) / "models" / name);
}

class XReader : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrently running test processes out of each other's directory,
        // and TearDown removes the directory with every file written into it.
        dir_ = fs::temp_directory_path() / ("tavo-x-reader-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    fs::path dir_;
};

// The body of a mesh with three vertices and one triangle, spliced into the files below.
constexpr const char* triangle_lists = "3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3; 0,1,2;;";

// Puts '\r' before each '\n', so "a\nb" becomes "a\r\nb".
std::string with_crlf(std::string text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Valid files of the forms other tools write; each reads as Assimp reads it.
TEST_F(XReader, ValidFilesReadAsAssimpReadsThem) {
    // A 0302 file with integer coordinates, one four-corner face and nested frames whose
    // transforms move the mesh.
    const std::string frames = R"(xof 0302txt 0032
Frame Outer {
  FrameTransformMatrix { 2.0,0.0,0.0,0.0, 0.0,2.0,0.0,0.0, 0.0,0.0,2.0,0.0, 10.0,0.0,0.0,1.0;; }
  Frame Inner {
    FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,5.0,0.0,1.0;; }
    Mesh M { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 1; 4; 0,1,2,3;;
      MeshNormals { 1; 0;0;-1;; 1; 4; 0,0,0,0;; }
      MeshTextureCoords { 4; 0;0;, 1;0;, 1;1;, 0;1;; } }
  }
}
)";
    // One material referred to by name and one written inline, plus vertex colours, which the
    // comparison never looks at.
    const std::string materials = R"(xof 0303txt 0032
Material Shared { 0.2;0.4;0.6;1.0;; 5.0; 1;1;1;; 0;0;0;; TextureFilename { "pics\\skin.bmp"; } }
Mesh Two {
  4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 2; 3; 0,1,2;, 3; 0,2,3;;
  MeshMaterialList { 2; 2; 1, 0;;
    { Shared }
    Material { 1;0;0;1;; 8; 1;1;1;; 0;0;0;; }
  }
  MeshVertexColors { 4; 0; 1;0;0;1;;, 1; 1;1;1;1;;, 2; 1;1;1;1;;, 3; 0;1;0;1;;; }
}
)";
    // The weight names vertex 1000000 of a mesh with three vertices.
    const std::string skin = std::string("xof 0303txt 0032\nMesh Skinned { ") + triangle_lists +
                             " XSkinMeshHeader { 1; 1; 1; } SkinWeights { \"Bone\"; 1; 1000000; 1.0; 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; } }\n";
    // A 0064 header and no MeshNormals, so the normals come from the faces.
    const std::string no_normals = std::string("xof 0303txt 0064\nMesh { ") + triangle_lists + " }\n";
    // The CRLF case is the materials file with only its line ends changed.
    for (const auto& [name, text] : {std::pair{"frames.x", frames}, std::pair{"materials.x", materials},
                                     std::pair{"crlf.x", with_crlf(materials)}, std::pair{"no-normals.x", no_normals}})
        expect_same_as_assimp(write(name, text));
    // Skin weights naming a vertex the mesh does not have crashed Assimp's importer; they are
    // skipped, and the mesh reads as it does without them.
    host::mesh_data skinned, plain;
    ASSERT_EQ(host::load_x_mesh(write("skin.x", skin).c_str(), &skinned), gfx::S_OK);
    // This reads no-normals.x as the loop above wrote it, so it must come after the loop. Apart
    // from the skin, that file has the same lists as the skinned one.
    ASSERT_EQ(host::load_x_mesh((dir_ / "no-normals.x").c_str(), &plain), gfx::S_OK);
    EXPECT_EQ(skinned.indices, plain.indices);
    EXPECT_EQ(skinned.vertex_count(), plain.vertex_count());
}

TEST_F(XReader, MaterialsKeepTheirColoursAndTextureNames) {
    const std::string text = R"(xof 0303txt 0032
Material Shared { 0.2;0.4;0.6;1.0;; 5.0; 1;1;1;; 0;0;0.5;; TextureFilename { "pics\\skin one.bmp"; } }
Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshMaterialList { 2; 1; 1;; Material { 1;0;0;1;; 8; 1;1;1;; 0;0;0;; } { Shared } } }
)";
    host::mesh_data mesh;
    ASSERT_EQ(host::load_x_mesh(write("colours.x", text).c_str(), &mesh), gfx::S_OK);
    // Materials take the list's order, not the order of definition: Shared is defined first yet
    // gets index 1, the index the one face names.
    ASSERT_EQ(mesh.materials.size(), 2u);
    EXPECT_EQ(mesh.attributes, std::vector<std::uint32_t>{1});
    EXPECT_EQ(mesh.materials[0].material.Diffuse, (gfx::ColorValue{1, 0, 0, 1}));
    EXPECT_EQ(mesh.materials[0].texture, "");
    EXPECT_EQ(mesh.materials[1].material.Diffuse, (gfx::ColorValue{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_FLOAT_EQ(mesh.materials[1].material.Power, 5.0f);
    EXPECT_FLOAT_EQ(mesh.materials[1].material.Emissive.b, 0.5f);
    EXPECT_EQ(mesh.materials[1].texture, "pics\\\\skin one.bmp");  // as the file writes it
}

// Damaged files: refused with one line naming the file and what is wrong, never a crash.
TEST_F(XReader, DamagedFilesAreRefusedSayingWhy) {
    // The file opens 100000 frames and closes none. The expected message is about depth, so the
    // nesting is refused before the end of the file is reached.
    std::string deep = "xof 0303txt 0032\n";
    for (int i = 0; i < 100000; ++i) deep += "Frame {";
    struct damaged {
        const char* name;
        std::string text;
        const char* says;
    };
    // Each case checks a piece of the message. Counts of 1000000 and 4000000000 exceed what the
    // remaining bytes can hold, index 3 is one past a mesh of three vertices, and a nan coordinate
    // is not taken as a vertex.
    const damaged cases[] = {
        {"vertices.x", "xof 0303txt 0032\nMesh { 1000000; 0;0;0;; }", "more than the rest of the file holds"},
        {"faces.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 4000000000; 3; 0,1,2;; }",
         "more than the rest of the file holds"},
        {"corners.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 4000000000; 0,1,2;; }",
         "more than the rest of the file holds"},
        {"index.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,3;; }", "names vertex 3 of 3"},
        {"normal.x", std::string("xof 0303txt 0032\nMesh { ") + triangle_lists + " MeshNormals { 1; 0;0;1;; 1; 3; 0,0,1;; } }",
         "names normal 1 of 1"},
        {"uv.x", std::string("xof 0303txt 0032\nMesh { ") + triangle_lists + " MeshTextureCoords { 2; 0;0;, 1;1;; } }",
         "2 texture coordinates for 3 vertices"},
        {"colour.x", std::string("xof 0303txt 0032\nMesh { ") + triangle_lists + " MeshVertexColors { 1; 7; 1;1;1;1;;; } }",
         "names vertex 7 of 3"},
        {"material.x", std::string("xof 0303txt 0032\nMesh { ") + triangle_lists + " MeshMaterialList { 1; 1; 2;; {A} } }",
         "material 2 of 1"},
        {"held.x", std::string("xof 0303txt 0032\nMesh { ") + triangle_lists + " MeshMaterialList { 3; 1; 0;; {A} } }",
         "counts 3 materials and holds 1"},
        {"nan.x", "xof 0303txt 0032\nMesh { 3; nan;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; }", "expected a vertex"},
        {"open.x", std::string("xof 0303txt 0032\nFrame { Mesh { ") + triangle_lists + " }", "ends inside an object"},
        {"close.x", std::string("xof 0303txt 0032\nMesh { ") + triangle_lists + " } }", "closes nothing"},
        {"deep.x", deep, "nest deeper than"},
        {"binary.x", "xof 0303bin 0032\x01\x02", "only text .x files"},
        {"compressed.x", "xof 0303tzip0032....", "only text .x files"},
    };
    for (const damaged& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = write(c.name, c.text);
        host::mesh_data mesh;
        ::testing::internal::CaptureStderr();
        // Every damaged file gives E_FAIL, exactly one line on stderr naming its path and the
        // reason, and an empty mesh.
        EXPECT_EQ(host::load_x_mesh(path.c_str(), &mesh), gfx::E_FAIL);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(path.string()), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_TRUE(mesh.empty());
    }
}

// Files the fuzzer found that crashed Assimp's importer (kept under tests/data/x_mesh):
// refused for their control bytes, or read as what they still describe.
TEST_F(XReader, FilesThatCrashedAssimpAreRefusedOrRead) {
    // X_MESH_FIXTURES names the directory that holds the kept files.
    const fs::path data = fs::path(X_MESH_FIXTURES);
    struct fixture {
        const char* name;
        bool reads;
    };
    // Two fixtures must fail on control bytes, while the third still reads, as two faces.
    for (const fixture& f : {fixture{"garbled-name.x", false}, fixture{"nul-bytes.x", false},
                             fixture{"comment-in-lists.x", true}}) {
        SCOPED_TRACE(f.name);
        host::mesh_data mesh;
        ::testing::internal::CaptureStderr();
        const gfx::HRESULT read = host::load_x_mesh((data / f.name).c_str(), &mesh);
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (f.reads) {
            EXPECT_EQ(read, gfx::S_OK) << said;
            EXPECT_EQ(mesh.face_count(), 2u);
        } else {
            EXPECT_EQ(read, gfx::E_FAIL);
            EXPECT_NE(said.find("control byte"), std::string::npos) << said;
            // The full path ends in the bare name, so finding the name shows that the message
            // names the file.
            EXPECT_NE(said.find(f.name), std::string::npos) << said;
        }
    }
}

}  // namespace
