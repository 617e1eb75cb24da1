// The water surface on a device in memory: its buffers (made once, what they hold), the
// draw, and what a refused buffer or lock leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/memory_device.h"
#include "gfx/recording_device.h"
#include "water_strip.h"
#include "water_surface.h"

namespace {

// Fixture: each test starts with a 64-unit, 20-deep surface bound to a recording device but with
// no buffers yet, so tests call restore() themselves and the device's call log holds only what
// follows set_device.
struct surface_on_device : testing::Test {
    void SetUp() override {
        ASSERT_EQ(s.create(64.0f, 20.0f), gfx::S_OK);
        ASSERT_EQ(s.set_device(&device), gfx::S_OK);
    }
    template <class T>
    std::vector<T> contents(gfx::Resource* buffer, size_t count) {
        std::vector<T> out(count);
        void* bytes = nullptr;
        if (auto* vb = dynamic_cast<gfx::VertexBuffer*>(buffer)) {
            // These locks are recorded too, so a test must check call counts before reading
            // contents back.
            EXPECT_EQ(vb->Lock(0, 0, &bytes, gfx::LOCK_READONLY), gfx::S_OK);
            std::memcpy(out.data(), bytes, count * sizeof(T));
            EXPECT_EQ(vb->Unlock(), gfx::S_OK);
        } else if (auto* ib = dynamic_cast<gfx::IndexBuffer*>(buffer)) {
            EXPECT_EQ(ib->Lock(0, 0, &bytes, gfx::LOCK_READONLY), gfx::S_OK);
            std::memcpy(out.data(), bytes, count * sizeof(T));
            EXPECT_EQ(ib->Unlock(), gfx::S_OK);
        }
        return out;
    }
    gfx::RecordingDevice device;
    water_surface s;
};

TEST_F(surface_on_device, RestoreMakesTheBuffersOnceAndFillsTheStrip) {
    // Three restores in a row: the counts below show the second and third find the buffers in
    // place and neither create nor lock anything.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(s.restore(), gfx::S_OK);
    EXPECT_EQ(device.Count("CreateIndexBuffer"), 1u);
    EXPECT_EQ(device.Count("CreateVertexBuffer"), 1u);
    EXPECT_EQ(device.Count("IndexBufferLock"), 1u);

    gfx::IndexBuffer* const ib = s.index_buffer();
    gfx::VertexBuffer* const vb = s.vertex_buffer();
    ASSERT_TRUE(ib && vb);
    // 8192 indices at two bytes each, matching the FMT_INDEX16 format below.
    EXPECT_EQ(ib->Length(), 8192u * 2u);
    EXPECT_EQ(ib->IndexFormat(), gfx::FMT_INDEX16);
    EXPECT_EQ(ib->GetPool(), gfx::POOL_DEFAULT);
    // One vertex per cell of the 64 by 64 grid (4096) at 36 bytes each, the same stride the draw
    // passes to SetStreamSource.
    EXPECT_EQ(vb->Length(), 4096u * 36u);
    EXPECT_EQ(vb->Fvf(), 0x152u);
    EXPECT_EQ(vb->Usage(), gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY);
    EXPECT_EQ(vb->GetPool(), gfx::POOL_DEFAULT);
    EXPECT_EQ(device.CallsTo("IndexBufferLock")[0].args.back(), std::to_string(gfx::LOCK_DISCARD));

    // The expected strip comes from the same write_strip, so this checks the buffer holds its
    // output unchanged; the strip's shape is tested without a device.
    std::vector<std::uint16_t> want(tavo_water::strip_indices);
    tavo_water::write_strip(std::span<std::uint16_t, tavo_water::strip_indices>(want.data(), want.size()));
    EXPECT_EQ(contents<std::uint16_t>(ib, want.size()), want);
}

TEST_F(surface_on_device, EveryUpdateRewritesTheWholeMeshWithADiscardingLock) {
    ASSERT_EQ(s.restore(), gfx::S_OK);
    s.add_drop_at(30, 30);
    const gfx::Vec3 eye(1.3f, 6.2f, 18.5f);
    // Five updates must make exactly five locks and five unlocks, one pair each.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(s.update(eye), gfx::S_OK);
    const auto locks = device.CallsTo("VertexBufferLock");
    ASSERT_EQ(locks.size(), 5u);
    for (const auto& lock : locks) {
        EXPECT_EQ(lock.args[1], "0") << "from the start";
        EXPECT_EQ(lock.args[2], "0") << "to the end";
        EXPECT_EQ(lock.args.back(), std::to_string(gfx::LOCK_DISCARD));
    }
    EXPECT_EQ(device.Count("VertexBufferUnlock"), 5u);

    // The buffer must match what write_mesh gives for the water as it stands after the fifth
    // update, seen from the same eye.
    std::vector<water_vertex> want(water_surface::cells);
    s.write_mesh(want.data(), eye);
    const auto got = contents<water_vertex>(s.vertex_buffer(), want.size());
    EXPECT_EQ(std::memcmp(got.data(), want.data(), want.size() * sizeof(water_vertex)), 0);
    // Vertex 30 * 64 + 30 = 1950 is the drop's own cell.
    EXPECT_NE(got[30 * 64 + 30].y, 0.0f) << "the drop shows";
}

TEST_F(surface_on_device, DrawIsOneIndexedStripOverEveryVertex) {
    ASSERT_EQ(s.restore(), gfx::S_OK);
    ASSERT_EQ(s.update({0, 10, 10}), gfx::S_OK);
    ASSERT_EQ(device.BeginScene(), gfx::S_OK);
    // Clearing after BeginScene leaves only draw's own calls, so each [0] below is the call draw
    // made.
    device.ClearCalls();
    ASSERT_EQ(s.draw(), gfx::S_OK);
    ASSERT_EQ(device.Count("DrawIndexedPrimitive"), 1u);
    EXPECT_EQ(device.CallsTo("DrawIndexedPrimitive")[0].args,
              (std::vector<std::string>{"PT_TRIANGLESTRIP", "0", "0", "4096", "0", "8190"}));
    EXPECT_EQ(device.CallsTo("SetFVF")[0].args[0], std::to_string(0x152));
    EXPECT_EQ(device.CallsTo("SetStreamSource")[0].args,
              (std::vector<std::string>{"0", s.vertex_buffer()->Label(), "0", "36"}));
    EXPECT_EQ(device.CallsTo("SetIndices")[0].args[0], s.index_buffer()->Label());
    ASSERT_EQ(device.EndScene(), gfx::S_OK);
}

TEST_F(surface_on_device, WithoutBuffersDrawAndTheMeshAreRefusedButTheWaterStillMoves) {
    s.add_drop_at(32, 32);
    EXPECT_EQ(s.draw(), gfx::ERR_INVALIDCALL);
    // The update is refused, yet the drop's cell has a height afterwards, so the step ran even
    // without a buffer to write.
    EXPECT_EQ(s.update({0, 10, 10}), gfx::ERR_INVALIDCALL);
    EXPECT_NE(s.height(32, 32), 0.0f);
    EXPECT_EQ(device.Count("DrawIndexedPrimitive"), 0u);

    // A surface never given a device cannot make buffers at all.
    water_surface no_device;
    ASSERT_EQ(no_device.create(64.0f, 20.0f), gfx::S_OK);
    EXPECT_EQ(no_device.restore(), gfx::ERR_INVALIDCALL);
    EXPECT_EQ(no_device.draw(), gfx::ERR_INVALIDCALL);
}

TEST_F(surface_on_device, ARefusedBufferStaysMissingUntilTheNextRestoreMakesIt) {
    // op is the device call made to fail; index_buffer_kept says whether the index buffer
    // survives, which holds only when the failure comes after it is made and filled.
    struct failure_case {
        const char* op;
        bool index_buffer_kept;
    };
    const failure_case cases[] = {
        {"CreateIndexBuffer", false}, {"IndexBufferLock", false}, {"IndexBufferUnlock", false}, {"CreateVertexBuffer", true}};
    for (const auto& c : cases) {
        gfx::RecordingDevice d;
        water_surface t;
        ASSERT_EQ(t.create(64.0f, 20.0f), gfx::S_OK);
        ASSERT_EQ(t.set_device(&d), gfx::S_OK);
        // Only the next call to op fails, so the second restore below goes through.
        d.FailNext(c.op, gfx::ERR_OUTOFVIDEOMEMORY);
        EXPECT_EQ(t.restore(), gfx::ERR_OUTOFVIDEOMEMORY) << c.op;
        EXPECT_EQ(t.index_buffer() != nullptr, c.index_buffer_kept) << c.op;
        EXPECT_EQ(t.vertex_buffer(), nullptr) << c.op;
        EXPECT_EQ(t.draw(), gfx::ERR_INVALIDCALL) << c.op;

        // The second restore makes only what is missing: with CreateVertexBuffer failing, that is
        // two vertex buffer creations and one index buffer creation.
        ASSERT_EQ(t.restore(), gfx::S_OK) << c.op;
        EXPECT_TRUE(t.index_buffer() && t.vertex_buffer()) << c.op;
        EXPECT_EQ(d.Count("CreateVertexBuffer"), c.index_buffer_kept ? 2u : 1u) << c.op;
        EXPECT_EQ(d.Count("CreateIndexBuffer"), c.index_buffer_kept ? 1u : 2u) << c.op;
        // Even when the unlock failed, the index buffer left after a good restore is not locked.
        EXPECT_EQ(t.index_buffer()->Locked(), false) << c.op;
    }
}

TEST_F(surface_on_device, AFailedLockKeepsTheStepsHeightsAndSkipsOnlyTheMesh) {
    // A twin on a device that never fails takes the same steps.
    gfx::RecordingDevice twin_device;
    water_surface twin;
    ASSERT_EQ(twin.create(64.0f, 20.0f), gfx::S_OK);
    ASSERT_EQ(twin.set_device(&twin_device), gfx::S_OK);
    ASSERT_EQ(twin.restore(), gfx::S_OK);
    ASSERT_EQ(s.restore(), gfx::S_OK);
    const gfx::Vec3 eye(1.3f, 6.2f, 18.5f);
    // Both surfaces take the same drop and step, so up to here their water is identical.
    for (water_surface* w : {&s, &twin}) {
        w->add_drop_at(20, 25);
        ASSERT_EQ(w->update(eye), gfx::S_OK);
    }
    // The mesh as drawn before the failing update, kept to show that it survives.
    const auto shown = contents<water_vertex>(s.vertex_buffer(), water_surface::cells);

    device.FailNext("VertexBufferLock", gfx::ERR_DEVICELOST);
    // The lock fails, yet the heights below match the twin's, which stepped: the step still
    // happens and only the mesh write is skipped.
    EXPECT_EQ(s.update(eye), gfx::ERR_DEVICELOST);
    ASSERT_EQ(twin.update(eye), gfx::S_OK);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            ASSERT_EQ(s.height(r, c), twin.height(r, c)) << r << "," << c;
            ASSERT_EQ(s.velocity(r, c), twin.velocity(r, c)) << r << "," << c;
        }
    EXPECT_EQ(s.mean_height(), twin.mean_height());
    const auto after = contents<water_vertex>(s.vertex_buffer(), water_surface::cells);
    EXPECT_EQ(std::memcmp(after.data(), shown.data(), after.size() * sizeof(water_vertex)), 0) << "the last mesh stays";

    // The next update writes the mesh of the water as it now stands.
    ASSERT_EQ(s.update(eye), gfx::S_OK);
    ASSERT_EQ(twin.update(eye), gfx::S_OK);
    // Vertex 0's height already shows the mesh was rewritten from the current water.
    EXPECT_EQ(contents<water_vertex>(s.vertex_buffer(), 1)[0].y, contents<water_vertex>(twin.vertex_buffer(), 1)[0].y);
    const auto now = contents<water_vertex>(s.vertex_buffer(), water_surface::cells);
    const auto twin_now = contents<water_vertex>(twin.vertex_buffer(), water_surface::cells);
    EXPECT_EQ(std::memcmp(now.data(), twin_now.data(), now.size() * sizeof(water_vertex)), 0);
}

TEST_F(surface_on_device, AnotherDeviceGetsBuffersOfItsOwn) {
    ASSERT_EQ(s.restore(), gfx::S_OK);
    gfx::RecordingDevice other;
    // Binding a different device drops the buffers made on the first one.
    ASSERT_EQ(s.set_device(&other), gfx::S_OK);
    EXPECT_EQ(s.vertex_buffer(), nullptr);
    ASSERT_EQ(s.restore(), gfx::S_OK);
    EXPECT_EQ(s.vertex_buffer()->GetDevice(), &other);
    EXPECT_EQ(s.index_buffer()->GetDevice(), &other);
    EXPECT_EQ(other.Count("CreateVertexBuffer"), 1u);
    // The same device again keeps them.
    ASSERT_EQ(s.set_device(&other), gfx::S_OK);
    EXPECT_NE(s.vertex_buffer(), nullptr);
}

}  // namespace
