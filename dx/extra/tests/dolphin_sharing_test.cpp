// The device objects the dolphins on one device share: made by the first, taken by the
// others; gone when the host lets go of the device, so a device made later at the same
// address gets objects of its own; and never added to by an init that fails.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "dolphin.h"
#include "dolphin_shared_objects.h"
#include "dolphin_test_support.h"
#include "host/texture_loader.h"
#include "host/x_mesh.h"

namespace {

using dolphin_test::host_on_recording_device;
using dolphin_test::scratch_root;

// A whole dolphin's shared objects: 34 pictures, its key poses, its sea floor, two
// declarations and four programs.
constexpr std::size_t objects_of_a_dolphin = 34 + 8;

const char* const device_objects_made[] = {"CreateVertexBuffer", "CreateIndexBuffer", "CreateVertexDeclaration", "CreateProgramFromFile"};

// The device objects the shared ones are, in one list, to compare dolphin with dolphin.
std::vector<const gfx::Resource*> shared_objects(const dolphin_resources& r) {
    return {r.key_vertices[0].Get(),    r.key_vertices[1].Get(),        r.key_vertices[2].Get(),  r.indices.Get(),
            r.sea_floor.vertices.Get(), r.sea_floor.indices.Get(),      r.declaration.Get(),      r.sea_floor_declaration.Get(),
            r.main_program.Get(),       r.second_program.Get(),         r.sea_floor_program.Get(), r.sea_floor_caustics_program.Get()};
}

// One frame of the dolphin, both passes; whether the device drew both.
bool draws_both_passes(dolphin& d, host_on_recording_device& h) {
    d._mode = 0;
    h.device.ClearCalls();
    EXPECT_EQ(h.device.BeginScene(), gfx::S_OK);
    EXPECT_EQ(d.restore(&h.device), gfx::S_OK);
    EXPECT_EQ(d.compose(&h.device, 0), 0);
    const gfx::HRESULT hr = d.render(&h.device, nullptr);
    EXPECT_EQ(h.device.EndScene(), gfx::S_OK);
    const auto draws = h.device.CallsTo("DrawIndexedPrimitive");
    bool all_drawn = gfx::Succeeded(hr) && draws.size() == 2;
    for (const gfx::RecordedCall& call : draws) all_drawn = all_drawn && call.result == gfx::S_OK;
    return all_drawn;
}

// Whether key pose k's buffer holds the vertices of its file.
bool holds_key_pose(const scratch_root& root, const dolphin_resources& r, int k) {
    host::mesh_data pose;
    const std::string file = root.path("models/dolphin" + std::to_string(k + 1) + ".x").string();
    if (host::load_x_mesh(file.c_str(), &pose) != gfx::S_OK) return false;
    gfx::VertexBuffer* buffer = r.key_vertices[static_cast<std::size_t>(k)].Get();
    const std::size_t bytes = pose.vertices.size() * sizeof(host::mesh_vertex);
    void* data = nullptr;
    if (!buffer || buffer->Length() != bytes || buffer->Lock(0, 0, &data, gfx::LOCK_READONLY) != gfx::S_OK) return false;
    const bool same = std::memcmp(data, pose.vertices.data(), bytes) == 0;
    return buffer->Unlock() == gfx::S_OK && same;
}

TEST(DolphinSharing, DolphinsOnOneDeviceShareTheirBuffersDeclarationsAndPrograms) {
    scratch_root root;
    host_on_recording_device h;
    dolphin first, second;
    ASSERT_EQ(first.init(&h.device), gfx::S_OK);
    EXPECT_EQ(dolphin_sharing::kept_for(&h.device), objects_of_a_dolphin);
    const size_t live = h.memory().LiveObjectCount();

    h.device.ClearCalls();
    ASSERT_EQ(second.init(&h.device), gfx::S_OK);
    for (const char* op : device_objects_made) EXPECT_EQ(h.device.Count(op), 0u) << op;
    EXPECT_EQ(h.memory().LiveObjectCount(), live);
    EXPECT_EQ(shared_objects(second.resources), shared_objects(first.resources));
    EXPECT_EQ(second.resources.vertex_count, first.resources.vertex_count);
    EXPECT_EQ(second.resources.triangle_count, first.resources.triangle_count);
    EXPECT_EQ(second.resources.sea_floor.triangle_count, first.resources.sea_floor.triangle_count);

    // Each holds references of its own: the first letting go leaves the second whole.
    first.resources = {};
    ASSERT_TRUE(second.resources.ready());
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(holds_key_pose(root, second.resources, k)) << k;
    EXPECT_TRUE(draws_both_passes(second, h));
}

TEST(DolphinSharing, ANewDeviceAtTheAddressOfOneTheHostLetGoOfGetsObjectsOfItsOwn) {
    scratch_root root;
    for (const bool by_the_presenter : {false, true}) {
        SCOPED_TRACE(by_the_presenter ? "the presenter detaching the device" : "release_textures");
        std::optional<host_on_recording_device> h(std::in_place);
        gfx::Device* const address = &h->device;
        dolphin first;
        ASSERT_EQ(first.init(&h->device), gfx::S_OK);
        // Held, so no object made later can take the address of one of these.
        const dolphin_resources earlier = first.resources;

        if (by_the_presenter)
            h->host.detach();
        else
            host::release_textures(&h->device);
        EXPECT_EQ(dolphin_sharing::kept_for(address), 0u);
        h.reset();
        h.emplace();
        ASSERT_EQ(&h->device, address);

        dolphin later;
        ASSERT_EQ(later.init(&h->device), gfx::S_OK);
        EXPECT_EQ(h->device.Count("CreateVertexBuffer"), 4u);
        EXPECT_EQ(h->device.Count("CreateIndexBuffer"), 2u);
        EXPECT_EQ(h->device.Count("CreateVertexDeclaration"), 2u);
        EXPECT_EQ(h->device.Count("CreateProgramFromFile"), 4u);
        const auto old_objects = shared_objects(earlier), new_objects = shared_objects(later.resources);
        for (size_t i = 0; i < new_objects.size(); ++i) EXPECT_NE(new_objects[i], old_objects[i]) << i;
        // The new device's own objects: it draws with them (it refuses another's).
        EXPECT_TRUE(draws_both_passes(later, *h));
        // The dolphin made on the old device takes the new one's objects on the new device.
        ASSERT_EQ(first.init(&h->device), gfx::S_OK);
        EXPECT_EQ(shared_objects(first.resources), new_objects);
    }
}

TEST(DolphinSharing, AFailedInitLeavesNothingALaterInitWouldTake) {
    struct row {
        const char* op;
        int skip;
    };
    // The second key pose's buffer, the last key pose's filling, the key poses' triangles,
    // the sea floor's triangles, its declaration, the third program.
    const row rows[] = {{"CreateVertexBuffer", 1}, {"VertexBufferUnlock", 2},      {"IndexBufferLock", 0},
                        {"CreateIndexBuffer", 1},  {"CreateVertexDeclaration", 1}, {"CreateProgramFromFile", 2}};
    scratch_root root;
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.op) + " after " + std::to_string(r.skip));
        host_on_recording_device h;
        dolphin failing;
        h.device.FailNext(r.op, gfx::ERR_OUTOFVIDEOMEMORY, 1, r.skip);
        testing::internal::CaptureStderr();
        EXPECT_EQ(failing.init(&h.device), gfx::ERR_OUTOFVIDEOMEMORY);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(dolphin_sharing::kept_for(&h.device), 0u);

        // The next init makes every object again, whole.
        h.device.ClearCalls();
        dolphin later;
        ASSERT_EQ(later.init(&h.device), gfx::S_OK);
        EXPECT_EQ(h.device.Count("CreateVertexBuffer"), 4u);
        EXPECT_EQ(h.device.Count("CreateIndexBuffer"), 2u);
        EXPECT_EQ(h.device.Count("CreateVertexDeclaration"), 2u);
        EXPECT_EQ(h.device.Count("CreateProgramFromFile"), 4u);
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(holds_key_pose(root, later.resources, k)) << k;
        EXPECT_TRUE(draws_both_passes(later, h));
        EXPECT_EQ(dolphin_sharing::kept_for(&h.device), objects_of_a_dolphin);
    }
}

TEST(DolphinSharing, AFailedInitOnADeviceWithSharedObjectsLeavesThemAsTheyWere) {
    scratch_root root;
    host_on_recording_device h;
    dolphin first;
    ASSERT_EQ(first.init(&h.device), gfx::S_OK);
    // The second program's file changes, and the device refuses the program made from it.
    std::ofstream(root.path("effects/DolphinTween2.vsh"), std::ios::app) << "// changed\n";
    h.device.FailNext("CreateProgramFromFile", gfx::ERR_OUTOFVIDEOMEMORY);
    dolphin failing;
    testing::internal::CaptureStderr();
    EXPECT_EQ(failing.init(&h.device), gfx::ERR_OUTOFVIDEOMEMORY);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(dolphin_sharing::kept_for(&h.device), objects_of_a_dolphin);

    // Only the changed program is made again; then it is shared in its turn.
    h.device.ClearCalls();
    dolphin later, last;
    ASSERT_EQ(later.init(&h.device), gfx::S_OK);
    EXPECT_EQ(h.device.Count("CreateProgramFromFile"), 1u);
    EXPECT_EQ(h.device.Count("CreateVertexBuffer"), 0u);
    EXPECT_NE(later.resources.second_program.Get(), first.resources.second_program.Get());
    EXPECT_EQ(later.resources.main_program.Get(), first.resources.main_program.Get());
    ASSERT_EQ(last.init(&h.device), gfx::S_OK);
    EXPECT_EQ(h.device.Count("CreateProgramFromFile"), 1u);
    EXPECT_EQ(shared_objects(last.resources), shared_objects(later.resources));
    EXPECT_EQ(dolphin_sharing::kept_for(&h.device), objects_of_a_dolphin);
}

TEST(DolphinSharing, AChangedMeshGivesNewKeyPoseBuffersHoldingIt) {
    scratch_root root;
    host_on_recording_device h;
    dolphin first;
    ASSERT_EQ(first.init(&h.device), gfx::S_OK);
    // The second key pose's file changes (its size only), so it is read again as another mesh.
    std::ofstream(root.path("models/dolphin2.x"), std::ios::app) << "// changed\n";
    h.device.ClearCalls();
    dolphin later;
    ASSERT_EQ(later.init(&h.device), gfx::S_OK);
    // The key poses again; the sea floor, declarations and programs are still shared.
    EXPECT_EQ(h.device.Count("CreateVertexBuffer"), 3u);
    EXPECT_EQ(h.device.Count("CreateIndexBuffer"), 1u);
    EXPECT_EQ(h.device.Count("CreateProgramFromFile"), 0u);
    EXPECT_NE(later.resources.key_vertices[1].Get(), first.resources.key_vertices[1].Get());
    EXPECT_EQ(later.resources.sea_floor.vertices.Get(), first.resources.sea_floor.vertices.Get());
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(holds_key_pose(root, later.resources, k)) << k;
    // The old buffers are let go of by the cache: only the first dolphin holds them now.
    EXPECT_EQ(first.resources.key_vertices[1]->RefCount(), 1u);
    EXPECT_EQ(dolphin_sharing::kept_for(&h.device), objects_of_a_dolphin);
}

// A release of any device while an init is under way: the device may be gone by the time
// the init ends, so what it made is not kept.
TEST(DolphinSharing, WhatAnInitMadeIsNotKeptWhenTheHostLetGoOfADeviceMeanwhile) {
    gfx::MemoryDevice device, other;
    const auto make_declaration = [&](gfx::Ref<gfx::VertexDeclaration>* made) {
        const gfx::VertexElement elements[] = {{0, 0, gfx::DECLTYPE_FLOAT3, gfx::DECLMETHOD_DEFAULT, gfx::DECLUSAGE_POSITION, 0},
                                               gfx::DeclEnd()};
        return device.CreateVertexDeclaration(elements, made);
    };
    gfx::Ref<gfx::VertexDeclaration> declaration;
    {
        dolphin_sharing::session during(&device);
        ASSERT_EQ(during.get("one stream", {}, &declaration, make_declaration), gfx::S_OK);
        host::release_textures(&other);
        during.commit();
    }
    EXPECT_EQ(dolphin_sharing::kept_for(&device), 0u);
    EXPECT_EQ(declaration->RefCount(), 1u);

    {
        dolphin_sharing::session undisturbed(&device);
        ASSERT_EQ(undisturbed.get("one stream", {}, &declaration, make_declaration), gfx::S_OK);
        undisturbed.commit();
    }
    EXPECT_EQ(dolphin_sharing::kept_for(&device), 1u);
    EXPECT_EQ(declaration->RefCount(), 2u);
    host::release_textures(&device);
    EXPECT_EQ(dolphin_sharing::kept_for(&device), 0u);
    EXPECT_EQ(declaration->RefCount(), 1u);
}

}  // namespace
