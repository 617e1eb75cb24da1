// The spectrum on a device: its buffers (made once per device, what they hold), what
// render sets and draws, and what happens when the device refuses a buffer or a lock.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "spectrum_test_support.h"

namespace {

class SpectrumDevice : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(s.init(&host.device), gfx::S_OK); }
    // Each restore in these tests follows a host advance, so the step it takes is the 0.05 s (by
    // default) the host clock moved, as the other spectrum tests also run it.
    gfx::HRESULT run(double seconds = 0.05) {
        host.host.advance(seconds);
        return s.restore(&host.device);
    }
    spectrum_test::host_on_recording_device host;
    object_spectrum s;
};

TEST_F(SpectrumDevice, BuffersAreMadeOncePerDeviceAndTheVerticesRefilledEveryRestore) {
    for (int i = 0; i < 40; ++i) ASSERT_EQ(run(), gfx::S_OK) << i;
    EXPECT_EQ(host.device.Count("CreateVertexBuffer"), 1u);
    EXPECT_EQ(host.device.Count("CreateIndexBuffer"), 1u);
    EXPECT_EQ(host.device.Count("IndexBufferLock"), 1u);
    const auto locks = host.device.CallsTo("VertexBufferLock");
    ASSERT_EQ(locks.size(), 40u);
    // The lock flags are the recorded call's last argument; every vertex lock discards, so a
    // refill never waits on what the device still draws from.
    for (const auto& lock : locks) EXPECT_EQ(lock.args.back(), std::to_string(gfx::LOCK_DISCARD)) << lock.ToString();
    EXPECT_EQ(host.device.Count("VertexBufferUnlock"), 40u);

    ASSERT_TRUE(s.vertices && s.indices);
    // 107520 bytes = 4480 vertices of 24 bytes (the stride set for the stream below), and 4480 =
    // 224 cells × 20 vertices.
    EXPECT_EQ(s.vertices->Length(), 107520u);
    EXPECT_EQ(s.vertices->Usage(), gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY);
    EXPECT_EQ(s.vertices->Fvf(), 0x142u);
    EXPECT_EQ(s.vertices->GetPool(), gfx::POOL_DEFAULT);
    // 13440 bytes = 6720 sixteen-bit indices, 30 to each of the 224 cells; the index buffer is
    // locked once in all, since its contents never change.
    EXPECT_EQ(s.indices->Length(), 13440u);
    EXPECT_EQ(s.indices->IndexFormat(), gfx::FMT_INDEX16);
    EXPECT_EQ(s.indices->GetPool(), gfx::POOL_DEFAULT);

    // Another device gets buffers of its own.
    gfx::RecordingDevice other;
    // Restoring on a different device makes a second pair of buffers there and moves the
    // spectrum's device pointer to it.
    ASSERT_EQ(s.restore(&other), gfx::S_OK);
    EXPECT_EQ(other.Count("CreateVertexBuffer"), 1u);
    EXPECT_EQ(other.Count("CreateIndexBuffer"), 1u);
    EXPECT_EQ(s.vertices->GetDevice(), &other);
    EXPECT_EQ(s.device, &other);
    // `other` is a local of the test body and dies at its end, before the fixture's spectrum, so
    // its buffers are dropped here while it still exists.
    s.vertices.Reset();
    s.indices.Reset();
}

TEST_F(SpectrumDevice, TheHostDrawsItEveryFrameFromTheSameBuffers) {
    // Once shown, each host frame runs the scene's restore and render, hence one vertex lock and
    // one draw per frame from one set of buffers.
    host.host.show(&s);
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(host.host.frame(), gfx::S_OK);
        host.host.advance(0.05);
    }
    EXPECT_EQ(host.device.Count("CreateVertexBuffer"), 1u);
    EXPECT_EQ(host.device.Count("VertexBufferLock"), 30u);
    EXPECT_EQ(host.device.Count("DrawIndexedPrimitive"), 30u);
    // The scene is taken off the host before the fixture destroys it.
    host.host.show(nullptr);
}

TEST_F(SpectrumDevice, TheIndexBufferHoldsTenTrianglesPerCellInVertexOrder) {
    ASSERT_EQ(run(), gfx::S_OK);
    void* bytes = nullptr;
    ASSERT_EQ(s.indices->Lock(0, 0, &bytes, gfx::LOCK_READONLY), gfx::S_OK);
    std::vector<std::uint16_t> got(13440 / 2);
    std::memcpy(got.data(), bytes, 13440);
    ASSERT_EQ(s.indices->Unlock(), gfx::S_OK);

    // Cell n is vertices 20n .. 20n + 19, four to a quad; a quad is the triangles (0, 1, 2)
    // and (0, 2, 3) of its corners.
    std::vector<int> uses(4480, 0);
    // Worked case: cell 1, quad 2 has first = 20 + 8 = 28, and indices 42..47 must read 28, 29,
    // 30, 28, 30, 31.
    for (int n = 0; n < 224; ++n)
        for (int q = 0; q < 5; ++q) {
            const int first = 20 * n + 4 * q;
            const int want[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
            for (int k = 0; k < 6; ++k) {
                ASSERT_EQ(got[static_cast<size_t>(30 * n + 6 * q + k)], want[k]) << "cell " << n << " quad " << q;
                ++uses[static_cast<size_t>(want[k])];
            }
        }
    // Besides the order, no vertex of any cell may be left out of every triangle.
    for (int v = 0; v < 4480; ++v) ASSERT_GT(uses[static_cast<size_t>(v)], 0) << "vertex " << v << " is drawn";
}

TEST_F(SpectrumDevice, TheVertexBufferHoldsTheCellsAsTheyStandAfterTheStep) {
    for (int i = 0; i < 20; ++i) ASSERT_EQ(run(), gfx::S_OK);
    void* bytes = nullptr;
    ASSERT_EQ(s.vertices->Lock(0, 0, &bytes, gfx::LOCK_READONLY), gfx::S_OK);
    // The buffer is compared byte for byte with the cells array, so the array's layout is the
    // vertex format as uploaded.
    EXPECT_EQ(std::memcmp(bytes, s.cells, sizeof s.cells), 0);
    ASSERT_EQ(s.vertices->Unlock(), gfx::S_OK);
}

// The device calls of the last render, as "Op(arguments)" -> last argument, in order.
std::map<std::string, std::string> set_before_draw(const gfx::RecordingDevice& device, size_t from) {
    std::map<std::string, std::string> set;
    const auto& calls = device.Calls();
    // Stops at the first draw, so whatever render does after drawing, such as putting state back,
    // is not collected.
    for (size_t i = from; i < calls.size() && calls[i].op != "DrawIndexedPrimitive"; ++i) {
        if (calls[i].args.empty()) continue;
        std::string key = calls[i].op + "(";
        for (size_t k = 0; k + 1 < calls[i].args.size(); ++k) key += (k ? ", " : "") + calls[i].args[k];
        // Calls without arguments are skipped; a repeated call keeps only its last value, which is
        // what the draw saw.
        set[key + ")"] = calls[i].args.back();
    }
    return set;
}

TEST_F(SpectrumDevice, RenderSetsItsStatesAndDrawsEveryBlockThenPutsTheStateBack) {
    ASSERT_EQ(run(), gfx::S_OK);
    for (const int blend : {0, 1}) {
        s._blend = blend;
        const size_t from = host.device.Calls().size();
        const gfx::DWORD cull_before = host.memory().RenderStateValue(gfx::RS_CULLMODE);
        ASSERT_EQ(s.render(&host.device, nullptr), gfx::S_OK);

        const auto draws = host.device.CallsTo("DrawIndexedPrimitive");
        // The draw count is cumulative over the loop: one after the blend-0 render, two after the
        // blend-1 render.
        ASSERT_EQ(draws.size(), static_cast<size_t>(blend + 1));
        // 4480 vertices from index 0, 2240 triangles = 224 cells × 10.
        EXPECT_EQ(draws.back().args, (std::vector<std::string>{"PT_TRIANGLELIST", "0", "0", "4480", "0", "2240"}));

        const auto set = set_before_draw(host.device, from);
        const auto expect = [&](const std::string& call, const std::string& value) {
            const auto found = set.find(call);
            if (found == set.end())
                ADD_FAILURE() << call << " is not set (blend " << blend << ")";
            else
                EXPECT_EQ(found->second, value) << call << " (blend " << blend << ")";
        };
        expect("SetFVF()", "322");  // 0x142
        expect("SetStreamSource(0, " + s.vertices->Label() + ", 0)", "24");
        expect("SetSamplerState(0, SAMP_MINFILTER)", std::to_string(gfx::TEXF_LINEAR));
        expect("SetSamplerState(0, SAMP_MAGFILTER)", std::to_string(gfx::TEXF_LINEAR));
        expect("SetRenderState(RS_AMBIENT)", "0xFFFFFF");
        expect("SetRenderState(RS_CULLMODE)", std::to_string(gfx::CULL_NONE));
        expect("SetRenderState(RS_LIGHTING)", "0");
        expect("SetRenderState(RS_DITHERENABLE)", "1");
        expect("SetRenderState(RS_STENCILENABLE)", "0");
        expect("SetTextureStageState(0, TSS_COLOROP)", std::to_string(gfx::TOP_MODULATE));
        expect("SetTextureStageState(0, TSS_COLORARG1)", std::to_string(gfx::TA_TEXTURE));
        expect("SetTextureStageState(0, TSS_COLORARG2)", std::to_string(gfx::TA_DIFFUSE));
        expect("SetTextureStageState(0, TSS_ALPHAOP)", std::to_string(gfx::TOP_SELECTARG2));
        expect("SetTextureStageState(0, TSS_ALPHAARG2)", std::to_string(gfx::TA_DIFFUSE));
        // Alpha blending must be set only when _blend is 1; with 0 the state is left alone.
        const bool blends = set.count("SetRenderState(RS_ALPHABLENDENABLE)") > 0;
        EXPECT_EQ(blends, blend == 1);
        if (blend) {
            expect("SetRenderState(RS_ALPHABLENDENABLE)", "1");
            expect("SetRenderState(RS_SRCBLEND)", std::to_string(gfx::BLEND_SRCALPHA));
            expect("SetRenderState(RS_DESTBLEND)", std::to_string(gfx::BLEND_INVSRCALPHA));
            expect("SetRenderState(RS_ALPHATESTENABLE)", "1");
            expect("SetRenderState(RS_ALPHAREF)", "16");
            expect("SetRenderState(RS_ALPHAFUNC)", std::to_string(gfx::CMP_GREATER));
        }
        // What render changed is put back for whatever is drawn next.
        EXPECT_EQ(host.memory().RenderStateValue(gfx::RS_CULLMODE), cull_before);
    }
}

TEST(SpectrumDeviceFailures, ABufferThatCannotBeMadeOrFilledSkipsTheUploadAndTheDrawingUntilItCan) {
    struct failure_case {
        const char* op;
        bool draws_old_contents;  // the buffers exist, only this restore's upload is missing
    };
    const failure_case cases[] = {
        {"CreateVertexBuffer", false},
        {"CreateIndexBuffer", false},
        {"IndexBufferLock", false},
        {"VertexBufferLock", true},
    };
    for (const auto& c : cases) {
        spectrum_test::host_on_recording_device h;
        object_spectrum t;
        ASSERT_EQ(t.init(&h.device), gfx::S_OK);
        // Only the vertex-lock case restores once first, so buffers exist and already hold a frame
        // that a later render can still draw.
        if (c.draws_old_contents) {
            h.host.advance(0.05);
            ASSERT_EQ(t.restore(&h.device), gfx::S_OK);
        }
        // The blocks' heights, colours and speeds.
        const auto state = [&t] {
            std::vector<std::uint8_t> bytes(sizeof t.cells + sizeof t.velocity);
            std::memcpy(bytes.data(), t.cells, sizeof t.cells);
            std::memcpy(bytes.data() + sizeof t.cells, t.velocity, sizeof t.velocity);
            return bytes;
        };
        const std::vector<std::uint8_t> before = state();
        // Only the next call of that op fails; later calls go through, which is what lets the
        // second restore recover.
        h.device.FailNext(c.op, gfx::ERR_OUTOFVIDEOMEMORY);
        h.host.advance(0.5);
        EXPECT_EQ(t.restore(&h.device), gfx::ERR_OUTOFVIDEOMEMORY) << c.op;
        // A failed restore leaves heights, colours and speeds untouched: the half-second step is
        // not taken at all.
        EXPECT_EQ(state(), before) << c.op << ": the blocks did not move";
        EXPECT_EQ(t.render(&h.device, nullptr), gfx::S_OK) << c.op;
        // With no buffers yet, render still succeeds but draws nothing; with old buffers it draws
        // their earlier contents.
        EXPECT_EQ(h.device.Count("DrawIndexedPrimitive"), c.draws_old_contents ? 1u : 0u) << c.op;

        // The next restore makes what is missing and all is drawn again.
        h.host.advance(0.5);
        ASSERT_EQ(t.restore(&h.device), gfx::S_OK) << c.op;
        EXPECT_NE(state(), before) << c.op << ": the blocks move again";
        ASSERT_EQ(t.render(&h.device, nullptr), gfx::S_OK);
        EXPECT_EQ(h.device.Count("DrawIndexedPrimitive"), c.draws_old_contents ? 2u : 1u) << c.op;
        // The vertex buffer is created at most twice: the refused attempt and the retry.
        EXPECT_LE(h.device.Count("CreateVertexBuffer"), 2u) << c.op;
    }
}

}  // namespace
