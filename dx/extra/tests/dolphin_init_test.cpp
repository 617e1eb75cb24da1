// The dolphin's init: what it builds from the data root, how each missing, unreadable or
// oversized file and each refusal of the device ends it (its code, a line naming the file,
// nothing half-made), repeated inits, and the meshes and pictures shared between dolphins.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dolphin.h"
#include "dolphin_test_support.h"
#include "host/texture_loader.h"
#include "host/x_mesh.h"
#include "mesh_cache.h"

namespace {

namespace fs = std::filesystem;
using dolphin_test::host_on_recording_device;
using dolphin_test::scratch_root;

// Objects of the device that outlive everything but the dolphin: none, once the host's
// picture cache lets go of the device's pictures.
size_t objects_left(host_on_recording_device& h) {
    // Releasing the host's pictures first means the count covers only objects still held
    // elsewhere, such as by a dolphin; equal counts before init and after show nothing leaked.
    host::release_textures(&h.device);
    return h.memory().LiveObjectCount();
}

bool holds_nothing(const dolphin_resources& r) {
    // True only when every device object is empty, each caustic frame and key pose buffer
    // included, and both counts are zero.
    bool any = r.skin || r.sea_floor_picture || r.indices || r.declaration || r.sea_floor_declaration || r.main_program ||
               r.second_program || r.sea_floor_program || r.sea_floor_caustics_program || r.sea_floor.vertices || r.sea_floor.indices;
    for (const auto& t : r.caustics) any = any || t;
    for (const auto& v : r.key_vertices) any = any || v;
    return !any && r.vertex_count == 0 && r.triangle_count == 0;
}

host::mesh_data read_mesh(const scratch_root& root, const std::string& name) {
    host::mesh_data mesh;
    // Reads the same file from the scratch root that init reads, so buffers can be compared byte
    // for byte.
    EXPECT_EQ(host::load_x_mesh(root.path("models/" + name).string().c_str(), &mesh), gfx::S_OK) << name;
    return mesh;
}

template <class Buffer>
std::vector<std::uint8_t> contents(Buffer* buffer) {
    void* data = nullptr;
    // Offset 0 and size 0 lock the whole buffer; if the lock gives no pointer the bytes stay zero
    // and the comparisons fail.
    EXPECT_EQ(buffer->Lock(0, 0, &data, gfx::LOCK_READONLY), gfx::S_OK);
    std::vector<std::uint8_t> bytes(buffer->Length());
    if (data) std::memcpy(bytes.data(), data, bytes.size());
    EXPECT_EQ(buffer->Unlock(), gfx::S_OK);
    return bytes;
}

TEST(DolphinInit, BuildsTheKeyPosesTheirTrianglesAndTheSeaFloorFromTheDataRoot) {
    scratch_root root;
    host_on_recording_device h;
    dolphin d;
    ASSERT_EQ(d.init(&h.device), gfx::S_OK);
    const dolphin_resources& r = d.resources;
    ASSERT_TRUE(r.ready());

    const host::mesh_data poses[3] = {read_mesh(root, "dolphin1.x"), read_mesh(root, "dolphin2.x"), read_mesh(root, "dolphin3.x")};
    EXPECT_EQ(r.vertex_count, poses[0].vertex_count());
    EXPECT_EQ(r.triangle_count, poses[0].face_count());
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("key pose " + std::to_string(k + 1));
        gfx::VertexBuffer* b = r.key_vertices[k].Get();
        ASSERT_NE(b, nullptr);
        // 32 bytes per vertex: a float3 position, a float3 normal and a float2 texture coordinate,
        // the offsets 0, 12 and 24 below plus 8; 1000 vertices would give 32000 bytes.
        EXPECT_EQ(b->Length(), r.vertex_count * 32);
        EXPECT_EQ(b->GetPool(), gfx::POOL_MANAGED);
        EXPECT_EQ(b->Usage(), gfx::USAGE_WRITEONLY);
        const auto bytes = contents(b);
        ASSERT_EQ(bytes.size(), poses[k].vertices.size() * sizeof(host::mesh_vertex));
        EXPECT_EQ(std::memcmp(bytes.data(), poses[k].vertices.data(), bytes.size()), 0);
    }
    EXPECT_NE(r.key_vertices[0].Get(), r.key_vertices[1].Get());

    ASSERT_TRUE(r.indices);
    EXPECT_EQ(r.indices->IndexFormat(), gfx::FMT_INDEX16);
    EXPECT_EQ(r.indices->GetPool(), gfx::POOL_MANAGED);
    EXPECT_EQ(r.indices->Usage(), gfx::USAGE_WRITEONLY);
    // Three 16-bit indices per triangle make 6 bytes; the one index buffer holds the first pose's
    // triangles, which all three poses are drawn with.
    EXPECT_EQ(r.indices->Length(), r.triangle_count * 6);
    const auto index_bytes = contents(r.indices.Get());
    for (size_t i = 0; i < poses[0].indices.size(); ++i) {
        std::uint16_t index = 0;
        std::memcpy(&index, index_bytes.data() + 2 * i, 2);
        ASSERT_EQ(index, poses[0].indices[i]) << "index " << i;
    }

    // Three streams of position, normal and texture coordinates, each with its number as
    // usage index.
    ASSERT_TRUE(r.declaration);
    std::vector<gfx::VertexElement> want;
    // Stream s supplies the elements of usage index s, so the three poses arrive as position 0 to
    // 2, normal 0 to 2 and texture coordinates 0 to 2.
    for (std::uint16_t s = 0; s < 3; ++s) {
        const auto index = static_cast<std::uint8_t>(s);
        want.push_back({s, 0, gfx::DECLTYPE_FLOAT3, 0, gfx::DECLUSAGE_POSITION, index});
        want.push_back({s, 12, gfx::DECLTYPE_FLOAT3, 0, gfx::DECLUSAGE_NORMAL, index});
        want.push_back({s, 24, gfx::DECLTYPE_FLOAT2, 0, gfx::DECLUSAGE_TEXCOORD, index});
    }
    const auto& got = r.declaration->Elements();
    // At least as many elements as wanted; anything past the nine checked, such as an end marker,
    // is not compared.
    ASSERT_GE(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].Stream, want[i].Stream) << i;
        EXPECT_EQ(got[i].Offset, want[i].Offset) << i;
        EXPECT_EQ(got[i].Type, want[i].Type) << i;
        EXPECT_EQ(got[i].Usage, want[i].Usage) << i;
        EXPECT_EQ(got[i].UsageIndex, want[i].UsageIndex) << i;
    }
    for (gfx::UINT s = 0; s < 3; ++s) EXPECT_EQ(r.declaration->StreamSize(s), 32u);
    ASSERT_TRUE(r.sea_floor_declaration);
    EXPECT_EQ(r.sea_floor_declaration->StreamSize(0), 32u);
    // The sea floor's declaration reads one stream; stream 1 has no size.
    EXPECT_EQ(r.sea_floor_declaration->StreamSize(1), 0u);

    // The sea floor: its own buffers, as its file has it.
    const host::mesh_data floor = read_mesh(root, "SeaFloor.x");
    EXPECT_EQ(r.sea_floor.vertex_count, floor.vertex_count());
    EXPECT_EQ(r.sea_floor.triangle_count, floor.face_count());
    ASSERT_TRUE(r.sea_floor.vertices && r.sea_floor.indices);
    EXPECT_EQ(r.sea_floor.vertices->Length(), floor.vertex_count() * 32);

    // Four programs, two pictures and 32 caustic frames, each its own.
    const auto programs = h.device.CallsTo("CreateProgramFromFile");
    // Calls are recorded in order, so the four programs are made in the order of program_names.
    ASSERT_EQ(programs.size(), 4u);
    const char* const program_names[] = {"DolphinTween.vsh", "DolphinTween2.vsh", "SeaFloor.vsh", "SeaFloor2.vsh"};
    for (size_t i = 0; i < 4; ++i) EXPECT_NE(programs[i].args[0].find(program_names[i]), std::string::npos) << programs[i].ToString();
    EXPECT_TRUE(r.main_program && r.second_program && r.sea_floor_program && r.sea_floor_caustics_program);
    EXPECT_TRUE(r.skin && r.sea_floor_picture);
    EXPECT_NE(r.skin.Get(), r.sea_floor_picture.Get());
    for (size_t i = 0; i < r.caustics.size(); ++i) {
        ASSERT_TRUE(r.caustics[i]) << i;
        if (i > 0) {
            EXPECT_NE(r.caustics[i].Get(), r.caustics[i - 1].Get()) << i;
        }
    }
    // 34 pictures: the skin, the sea floor picture and 32 caustic frames.
    EXPECT_EQ(h.device.Count("CreateTexture"), 34u);
}

TEST(DolphinInit, AMissingFileEndsItWithTheSearchsCodeAndALineNamingTheFile) {
    // Each row holds a file to remove and how many textures, vertex buffers and programs init made
    // before stopping, following init's order: Caust31.tga missing leaves 2 pictures and 31
    // caustic frames, 33 textures, and DolphinTween.vsh missing comes after the three key pose
    // buffers and the sea floor's, 4 vertex buffers.
    struct row {
        const char* file;
        size_t textures, vertex_buffers, programs;  // made before it stopped
    };
    const row rows[] = {
        {"models/Dolphin.bmp", 0, 0, 0},        {"models/SeaFloor.bmp", 1, 0, 0},    {"effects/Caust00.tga", 2, 0, 0},
        {"effects/Caust31.tga", 33, 0, 0},      {"models/dolphin1.x", 34, 0, 0},     {"models/dolphin3.x", 34, 0, 0},
        {"models/SeaFloor.x", 34, 0, 0},        {"effects/DolphinTween.vsh", 34, 4, 0}, {"effects/DolphinTween2.vsh", 34, 4, 1},
        {"effects/SeaFloor.vsh", 34, 4, 2},     {"effects/SeaFloor2.vsh", 34, 4, 3},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        // A fresh scratch root and device per row, so one removal never carries into the next.
        scratch_root root;
        root.remove(r.file);
        host_on_recording_device h;
        const size_t before = objects_left(h);
        dolphin d;
        testing::internal::CaptureStderr();
        EXPECT_EQ(d.init(&h.device), gfx::E_FILE_NOT_FOUND);
        const std::string said = testing::internal::GetCapturedStderr();
        // The file name after its directory, e.g. Caust31.tga from effects/Caust31.tga, which the
        // message must contain.
        const std::string name = std::string(r.file).substr(std::string(r.file).find('/') + 1);
        EXPECT_NE(said.find("dolphin: cannot find"), std::string::npos) << said;
        EXPECT_NE(said.find(name), std::string::npos) << said;
        EXPECT_EQ(h.device.Count("CreateTexture"), r.textures);
        EXPECT_EQ(h.device.Count("CreateVertexBuffer"), r.vertex_buffers);
        EXPECT_EQ(h.device.Count("CreateProgramFromFile"), r.programs);
        EXPECT_TRUE(holds_nothing(d.resources));
        EXPECT_EQ(objects_left(h), before);
    }
}

TEST(DolphinInit, APictureOrMeshThatCannotBeReadEndsItWithMinusOne) {
    // Text in place of a picture or mesh: the file is found but cannot be read, so init returns -1
    // rather than the missing-file code.
    const char* const spoiled[] = {"models/Dolphin.bmp", "effects/Caust07.tga", "models/SeaFloor.bmp", "models/dolphin2.x", "models/SeaFloor.x"};
    for (const char* file : spoiled) {
        SCOPED_TRACE(file);
        scratch_root root;
        root.write(file, "this is not what its name says\n");
        host_on_recording_device h;
        const size_t before = objects_left(h);
        dolphin d;
        testing::internal::CaptureStderr();
        EXPECT_EQ(d.init(&h.device), -1);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string name = std::string(file).substr(std::string(file).find('/') + 1);
        EXPECT_NE(said.find("dolphin: cannot read"), std::string::npos) << said;
        EXPECT_NE(said.find(name), std::string::npos) << said;
        EXPECT_TRUE(holds_nothing(d.resources));
        EXPECT_EQ(objects_left(h), before);
    }
}

// A text .x mesh of `vertices` vertices and one triangle.
std::string mesh_text(int vertices) {
    // The header, the vertex count line, then one line per vertex as x;y;0.0; with a comma after
    // every vertex but the last, which ends in a semicolon.
    std::string text = "xof 0303txt 0032\nMesh big {\n" + std::to_string(vertices) + ";\n";
    // x is the vertex number and y is (v % 7) squared, mod 7: v = 3 gives 9 % 7 = 2, so its line
    // reads 3.0;2.0;0.0;,
    for (int v = 0; v < vertices; ++v) text += std::to_string(v) + ".0;" + std::to_string(v % 7 * (v % 7) % 7) + ".0;0.0;" + (v + 1 < vertices ? ",\n" : ";\n");
    // One face of indices 0, 1 and 2, so the text needs at least three vertices.
    return text + "1;\n3;0,1,2;;\n}\n";
}

TEST(DolphinInit, AMeshBeyondSixteenBitIndicesEndsItClearly) {
    for (const char* file : {"models/dolphin1.x", "models/SeaFloor.x"}) {
        SCOPED_TRACE(file);
        scratch_root root;
        // 65536 vertices is one more than a 16-bit index can reach; the limit is checked for a key
        // pose and for the sea floor alike.
        root.write(file, mesh_text(65536));
        host_on_recording_device h;
        const size_t before = objects_left(h);
        dolphin d;
        testing::internal::CaptureStderr();
        EXPECT_EQ(d.init(&h.device), gfx::E_FAIL);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string name = std::string(file).substr(std::string(file).find('/') + 1);
        EXPECT_NE(said.find(name + " has 65536 vertices; 16-bit indices reach only 65535"), std::string::npos) << said;
        EXPECT_TRUE(holds_nothing(d.resources));
        EXPECT_EQ(objects_left(h), before);
    }
}

TEST(DolphinInit, KeyPosesOfDifferentVertexCountsEndIt) {
    scratch_root root;
    // dolphin3.x gets 4 vertices while the other key poses keep theirs; the mismatch ends init
    // before any vertex buffer is made.
    root.write("models/dolphin3.x", mesh_text(4));
    host_on_recording_device h;
    dolphin d;
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.init(&h.device), gfx::E_FAIL);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the key poses differ: \\tavo\\models\\dolphin3.x has 4 vertices"), std::string::npos) << said;
    EXPECT_TRUE(holds_nothing(d.resources));
    EXPECT_EQ(h.device.Count("CreateVertexBuffer"), 0u);
}

TEST(DolphinInit, TheDeviceRefusingAnObjectEndsItWithTheDevicesCodeAndNothingHalfMade) {
    struct row {
        const char* op;
        int skip;
    };
    const row rows[] = {
        {"CreateTexture", 5},         {"CreateVertexBuffer", 0}, {"CreateVertexBuffer", 2},      {"VertexBufferLock", 1},
        {"VertexBufferUnlock", 3},    {"CreateIndexBuffer", 0},  {"IndexBufferLock", 1},         {"CreateVertexDeclaration", 0},
        {"CreateVertexDeclaration", 1}, {"CreateProgramFromFile", 0}, {"CreateProgramFromFile", 3},
    };
    // One scratch root serves every row: the files are never changed here, only the device
    // refuses.
    scratch_root root;
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.op) + " after " + std::to_string(r.skip));
        host_on_recording_device h;
        const size_t before = objects_left(h);
        dolphin d;
        h.device.FailNext(r.op, gfx::ERR_OUTOFVIDEOMEMORY, 1, r.skip);
        testing::internal::CaptureStderr();
        const gfx::HRESULT hr = d.init(&h.device);
        const std::string said = testing::internal::GetCapturedStderr();
        // A picture the device refuses cannot be read; anything else is the device's word.
        EXPECT_EQ(hr, std::string(r.op) == "CreateTexture" ? -1 : gfx::ERR_OUTOFVIDEOMEMORY);
        EXPECT_NE(said.find("tavo: dolphin: "), std::string::npos) << said;
        EXPECT_TRUE(holds_nothing(d.resources));
        EXPECT_EQ(objects_left(h), before);
        // Once the device gives what is asked, the same dolphin is made whole.
        ASSERT_EQ(d.init(&h.device), gfx::S_OK);
        EXPECT_TRUE(d.resources.ready());
    }
}

TEST(DolphinInit, AnotherInitReplacesWhatTheLastMadeWithoutLeaking) {
    scratch_root root;
    host_on_recording_device h;
    const size_t before = objects_left(h);
    dolphin d;
    ASSERT_EQ(d.init(&h.device), gfx::S_OK);
    // The live count after one good init; each further init must hold it there, freeing what it
    // replaces.
    const size_t after_one = h.memory().LiveObjectCount();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(d.init(&h.device), gfx::S_OK);
        EXPECT_EQ(h.memory().LiveObjectCount(), after_one) << i;
    }
    // Dropping the dolphin's references must leave only what existed before init.
    d.resources = {};
    EXPECT_EQ(objects_left(h), before);
}

TEST(DolphinInit, AFileGoneSinceAGoodInitEndsTheNextAndLetsGoOfAllTheFirstMade) {
    for (const char* file : {"effects/SeaFloor2.vsh", "effects/Caust20.tga", "models/dolphin2.x", "models/Dolphin.bmp"}) {
        SCOPED_TRACE(file);
        scratch_root root;
        host_on_recording_device h;
        const size_t before = objects_left(h);
        dolphin d;
        // A good init first, so the failing second one has the first's objects to let go of.
        ASSERT_EQ(d.init(&h.device), gfx::S_OK);
        root.remove(file);
        testing::internal::CaptureStderr();
        EXPECT_EQ(d.init(&h.device), gfx::E_FILE_NOT_FOUND);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot find"), std::string::npos) << said;
        EXPECT_TRUE(holds_nothing(d.resources));
        EXPECT_EQ(objects_left(h), before);
    }
}

// The media-file search's second place: the bare file name in the current directory.
TEST(DolphinInit, APictureMissingFromTheDataRootIsFoundByItsNameInTheCurrentDirectory) {
    scratch_root root;
    // Named with the process id, so each process gets its own directory; SeaFloor.bmp is moved
    // there and it becomes the current directory.
    const fs::path here = fs::temp_directory_path() / ("tavo-dolphin-here-" + std::to_string(::getpid()));
    fs::create_directories(here);
    fs::rename(root.path("models/SeaFloor.bmp"), here / "SeaFloor.bmp");
    const fs::path earlier = fs::current_path();
    fs::current_path(here);
    {
        host_on_recording_device h;
        dolphin d;
        EXPECT_EQ(d.init(&h.device), gfx::S_OK);
        EXPECT_TRUE(d.resources.sea_floor_picture);
        // Found there, not where the data root would have it, so it is looked for afresh.
        fs::remove(here / "SeaFloor.bmp");
        testing::internal::CaptureStderr();
        EXPECT_EQ(d.init(&h.device), gfx::E_FILE_NOT_FOUND);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("SeaFloor.bmp"), std::string::npos);
    }
    fs::current_path(earlier);
    fs::remove_all(here);
}

TEST(DolphinInit, MeshesAreReadOncePerProcessAndPicturesOncePerDevice) {
    scratch_root root;
    host_on_recording_device h;
    dolphin first, second;
    // The counter is process-wide, so it is read first and the checks count from it; the 4 reads
    // are the three key poses and the sea floor.
    const size_t reads = effect_files::cached_x_mesh_reads();
    ASSERT_EQ(first.init(&h.device), gfx::S_OK);
    EXPECT_EQ(effect_files::cached_x_mesh_reads(), reads + 4);
    EXPECT_EQ(h.device.Count("CreateTexture"), 34u);
    ASSERT_EQ(second.init(&h.device), gfx::S_OK);
    EXPECT_EQ(effect_files::cached_x_mesh_reads(), reads + 4) << "the meshes are shared";
    EXPECT_EQ(h.device.Count("CreateTexture"), 34u) << "the pictures are shared on one device";
    EXPECT_EQ(first.resources.skin.Get(), second.resources.skin.Get());
    EXPECT_EQ(first.resources.caustics[9].Get(), second.resources.caustics[9].Get());
    // So are the buffers and programs made from them (dolphin_sharing_test.cpp).
    EXPECT_EQ(first.resources.key_vertices[0].Get(), second.resources.key_vertices[0].Get());
    EXPECT_EQ(first.resources.main_program.Get(), second.resources.main_program.Get());

    // Another device reads the pictures again onto itself, the meshes not.
    {
        host_on_recording_device other;
        dolphin third;
        // A second device: its 34 textures are made on it, while the mesh read count stays where
        // it was.
        ASSERT_EQ(third.init(&other.device), gfx::S_OK);
        EXPECT_EQ(other.device.Count("CreateTexture"), 34u);
        EXPECT_EQ(effect_files::cached_x_mesh_reads(), reads + 4);
        EXPECT_EQ(third.resources.skin->GetDevice(), &other.device);
    }

    // A mesh whose file changed is read again.
    std::ofstream(root.path("models/dolphin2.x"), std::ios::app) << "// changed\n";
    ASSERT_EQ(second.init(&h.device), gfx::S_OK);
    EXPECT_EQ(effect_files::cached_x_mesh_reads(), reads + 5);
}

TEST(DolphinInit, TheCausticNamesGoThroughTheHostsPathsWhateverTheDrive) {
    scratch_root root;
    // _drive with nullptr returns the current drive, kept to restore at the end; with each letter,
    // the empty one included, init must still reach the last of the 32 caustic frames.
    const std::string drive = dxscene::_drive(nullptr);
    for (const char* letter : {"d:", "E:", ""}) {
        SCOPED_TRACE(letter);
        dxscene::_drive(letter);
        host_on_recording_device h;
        dolphin d;
        EXPECT_EQ(d.init(&h.device), gfx::S_OK);
        EXPECT_TRUE(d.resources.caustics[31]);
    }
    dxscene::_drive(drive.c_str());
}

}  // namespace
