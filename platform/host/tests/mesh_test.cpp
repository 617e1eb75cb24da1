// Meshes on a device (the memory device, behind a recorder): buffers of the right kind,
// triangles grouped by attribute, and subsets drawn within the ranges they announce.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/recording_device.h"
#include "host/mesh.h"

namespace {

// Five vertices, four triangles whose attributes come out of order: 2 0 2 1.
host::mesh_data sample() {
    host::mesh_data data;
    for (int i = 0; i < 5; ++i) {
        const auto f = static_cast<float>(i);
        // Each vertex differs from the others in position and texture coordinates, so a reordered
        // or altered vertex buffer fails the byte comparison below.
        data.vertices.push_back({{f, 2 * f, 3 * f}, {0, 0, -1}, f / 4, 1 - f / 4});
    }
    // Triangles 0 to 3 are (0,1,2), (1,2,3), (2,3,4) and (3,4,0); the last one wraps round to
    // vertex 0, which widens its subset's vertex range to all five.
    data.indices = {0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 0};
    data.attributes = {2, 0, 2, 1};
    return data;
}

// Reads every index in the buffer as Index and widens it to 32 bits, so 16-bit and 32-bit buffers
// compare against the same vector; the count is Length() over the index size, e.g. 24 bytes of
// uint16_t give 12.
template <class Index>
std::vector<std::uint32_t> read_indices(gfx::IndexBuffer* buffer) {
    void* bytes = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &bytes, gfx::LOCK_READONLY), gfx::S_OK);
    std::vector<std::uint32_t> out;
    for (gfx::UINT i = 0; i < buffer->Length() / sizeof(Index); ++i) out.push_back(static_cast<const Index*>(bytes)[i]);
    buffer->Unlock();
    return out;
}

struct Mesh : ::testing::Test {
    gfx::RecordingDevice device;
};

TEST_F(Mesh, BuffersHoldTheVerticesAsTheyAreAndTheTrianglesSortedByAttribute) {
    const host::mesh_data data = sample();
    host::mesh mesh;
    ASSERT_EQ(mesh.create(&device, data), gfx::S_OK);
    EXPECT_EQ(mesh.vertex_count(), 5u);
    EXPECT_EQ(mesh.face_count(), 4u);

    gfx::VertexBuffer* vb = mesh.vertex_buffer();
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(vb->Fvf(), gfx::FVF_XYZ | gfx::FVF_NORMAL | gfx::FVF_TEX1);
    // Position, normal and one pair of texture coordinates make eight floats, 32 bytes a vertex,
    // so five vertices take 160 bytes.
    EXPECT_EQ(vb->Length(), 5u * 32u);
    EXPECT_EQ(vb->GetPool(), gfx::POOL_MANAGED);
    EXPECT_EQ(vb->Usage() & gfx::USAGE_WRITEONLY, gfx::USAGE_WRITEONLY);
    void* bytes = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &bytes, gfx::LOCK_READONLY), gfx::S_OK);
    // The vertices keep their given order; only the triangles are sorted.
    EXPECT_EQ(std::memcmp(bytes, data.vertices.data(), 5 * 32), 0);
    vb->Unlock();

    gfx::IndexBuffer* ib = mesh.index_buffer();
    ASSERT_NE(ib, nullptr);
    EXPECT_EQ(ib->IndexFormat(), gfx::FMT_INDEX16);
    EXPECT_EQ(ib->GetPool(), gfx::POOL_MANAGED);
    // Attribute 0 (triangle 1), 1 (triangle 3), 2 (triangles 0 and 2, in that order).
    EXPECT_EQ(read_indices<std::uint16_t>(ib), (std::vector<std::uint32_t>{1, 2, 3, 3, 4, 0, 0, 1, 2, 2, 3, 4}));

    struct expected_subset {
        std::uint32_t attribute, face_start, face_count, vertex_start, vertex_count;
    };
    // A subset's vertex range runs from its lowest to its highest index: attribute 0 has only
    // triangle (1,2,3), so start 1 and count 3 - 1 + 1 = 3; attributes 1 and 2 touch both vertex 0
    // and vertex 4, so start 0 and count 5. Face starts follow the sorted order: 0, 1 and 2.
    const expected_subset expected[] = {{0, 0, 1, 1, 3}, {1, 1, 1, 0, 5}, {2, 2, 2, 0, 5}};
    ASSERT_EQ(mesh.subsets().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const host::mesh::subset& s = mesh.subsets()[i];
        EXPECT_EQ(s.attribute, expected[i].attribute);
        EXPECT_EQ(s.face_start, expected[i].face_start);
        EXPECT_EQ(s.face_count, expected[i].face_count);
        EXPECT_EQ(s.vertex_start, expected[i].vertex_start);
        EXPECT_EQ(s.vertex_count, expected[i].vertex_count);
    }
}

TEST_F(Mesh, DrawSubsetDrawsThatAttributesTrianglesOnly) {
    host::mesh mesh;
    ASSERT_EQ(mesh.create(&device, sample()), gfx::S_OK);
    ASSERT_EQ(device.BeginScene(), gfx::S_OK);
    // Clearing after BeginScene leaves only the calls made by the two draws in the record.
    device.ClearCalls();
    // The device refuses a draw whose indices leave the announced vertex range.
    ASSERT_EQ(mesh.draw_subset(&device, 0), gfx::S_OK);
    ASSERT_EQ(mesh.draw_subset(&device, 2), gfx::S_OK);
    const auto draws = device.CallsTo("DrawIndexedPrimitive");
    ASSERT_EQ(draws.size(), 2u);
    // (type, base vertex, min index, vertex count, start index, triangles)
    EXPECT_EQ(draws[0].args, (std::vector<std::string>{"PT_TRIANGLELIST", "0", "1", "3", "0", "1"}));
    // The start index is the subset's face start times three: attribute 2 begins at face 2, hence
    // index 6, and it draws its two triangles.
    EXPECT_EQ(draws[1].args, (std::vector<std::string>{"PT_TRIANGLELIST", "0", "0", "5", "6", "2"}));
    // Each draw sets the vertex format again, once per call.
    EXPECT_EQ(device.Count("SetFVF"), 2u);
    // An attribute the mesh does not have draws nothing, and that is no error.
    device.ClearCalls();
    EXPECT_EQ(mesh.draw_subset(&device, 7), gfx::S_OK);
    // Neither an attribute past the largest one nor a negative one matches a subset.
    EXPECT_EQ(mesh.draw_subset(&device, -1), gfx::S_OK);
    EXPECT_EQ(device.Count("DrawIndexedPrimitive"), 0u);
    device.EndScene();
}

TEST_F(Mesh, ManyVerticesTakeThirtyTwoBitIndices) {
    host::mesh_data data;
    // Seventy thousand vertices and the index 69999 go past 65535, the largest 16-bit index.
    data.vertices.resize(70000);
    data.indices = {0, 69999, 35000};
    data.attributes = {0};
    ASSERT_FALSE(data.sixteen_bit_indices());
    host::mesh mesh;
    ASSERT_EQ(mesh.create(&device, data), gfx::S_OK);
    EXPECT_EQ(mesh.index_buffer()->IndexFormat(), gfx::FMT_INDEX32);
    // With a single attribute the sorted order is the given one, so the indices come back
    // unchanged.
    EXPECT_EQ(read_indices<std::uint32_t>(mesh.index_buffer()), data.indices);
    ASSERT_EQ(device.BeginScene(), gfx::S_OK);
    EXPECT_EQ(mesh.draw_subset(&device, 0), gfx::S_OK);
    device.EndScene();
}

TEST_F(Mesh, AnEmptyMeshMakesNothingAndDrawsNothing) {
    host::mesh mesh;
    // Empty data is no error: no buffer is created and a later draw does nothing.
    ASSERT_EQ(mesh.create(&device, host::mesh_data{}), gfx::S_OK);
    EXPECT_EQ(mesh.vertex_buffer(), nullptr);
    EXPECT_EQ(mesh.face_count(), 0u);
    ASSERT_EQ(device.BeginScene(), gfx::S_OK);
    EXPECT_EQ(mesh.draw_subset(&device, 0), gfx::S_OK);
    device.EndScene();
    EXPECT_EQ(device.Count("CreateVertexBuffer"), 0u);
    EXPECT_EQ(device.Count("DrawIndexedPrimitive"), 0u);
}

TEST_F(Mesh, InconsistentDataAndFailingDevicesLeaveNoMesh) {
    host::mesh_data out_of_range = sample();
    // Index 5 points past the five vertices 0 to 4.
    out_of_range.indices[4] = 5;
    host::mesh_data too_few_attributes = sample();
    too_few_attributes.attributes.pop_back();
    host::mesh_data ragged = sample();
    // Eleven indices make no whole number of triangles.
    ragged.indices.pop_back();
    for (const host::mesh_data* data : {&out_of_range, &too_few_attributes, &ragged}) {
        host::mesh mesh;
        EXPECT_EQ(mesh.create(&device, *data), gfx::ERR_INVALIDCALL);
        EXPECT_EQ(mesh.vertex_buffer(), nullptr);
    }
    // Each inconsistency is caught before any buffer is asked of the device.
    EXPECT_EQ(device.Count("CreateVertexBuffer"), 0u);

    host::mesh mesh;
    ASSERT_EQ(mesh.create(&device, sample()), gfx::S_OK);
    device.FailNext("CreateIndexBuffer", gfx::ERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(mesh.create(&device, sample()), gfx::ERR_OUTOFVIDEOMEMORY);  // the old buffers go too
    EXPECT_EQ(mesh.vertex_buffer(), nullptr);
    // The face count falls back to zero along with the buffers.
    EXPECT_EQ(mesh.face_count(), 0u);
    // A null device gets the same error as inconsistent data.
    EXPECT_EQ(mesh.create(nullptr, sample()), gfx::ERR_INVALIDCALL);
}

TEST_F(Mesh, DrawingOnAnotherDeviceIsRefused) {
    gfx::RecordingDevice other;
    host::mesh mesh;
    ASSERT_EQ(mesh.create(&device, sample()), gfx::S_OK);
    ASSERT_EQ(other.BeginScene(), gfx::S_OK);
    // The mesh is tied to the device it was created on; another device gets ERR_INVALIDCALL and
    // records no draw.
    EXPECT_EQ(mesh.draw_subset(&other, 0), gfx::ERR_INVALIDCALL);
    other.EndScene();
    EXPECT_EQ(other.Count("DrawIndexedPrimitive"), 0u);
}

}  // namespace
