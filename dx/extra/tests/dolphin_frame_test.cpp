// The dolphin's frame on a device in memory: the states restore sets, the registers compose
// sets (recomputed here from the swim's formulas), and the two passes render draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "dolphin.h"
#include "dolphin_test_support.h"

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Before each restore, the depth test is preset to the opposite of its expected value, and
// lighting and culling to values restore must change, so a restore that skips a state fails.
TEST(DolphinRestore, SetsItsStatesWithTheDepthTestOnlyForModeOne) {
    struct row {
        int mode;
        gfx::DWORD depth_test;
    };
    // Modes 0, 2 and 7 all expect the depth test off; only mode 1 turns it on.
    for (const row r : {row{1, 1}, row{0, 0}, row{2, 0}, row{7, 0}}) {
        dolphin_test::host_on_recording_device h;
        auto& m = h.memory();
        ASSERT_EQ(m.SetRenderState(gfx::RS_ZENABLE, r.depth_test ? 0 : 1), gfx::S_OK);
        ASSERT_EQ(m.SetRenderState(gfx::RS_LIGHTING, 1), gfx::S_OK);
        ASSERT_EQ(m.SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CCW), gfx::S_OK);
        dolphin d;
        d._mode = r.mode;
        ASSERT_EQ(d.restore(&h.device), gfx::S_OK);
        EXPECT_EQ(m.RenderStateValue(gfx::RS_ZENABLE), r.depth_test) << "mode " << r.mode;
        EXPECT_EQ(m.RenderStateValue(gfx::RS_FOGENABLE), 1u);
        EXPECT_EQ(m.RenderStateValue(gfx::RS_FOGCOLOR), 0x00004080u);
        EXPECT_EQ(m.RenderStateValue(gfx::RS_AMBIENT), 0x00FFFFFFu);
        EXPECT_EQ(m.RenderStateValue(gfx::RS_CULLMODE), gfx::CULL_NONE);
        EXPECT_EQ(m.RenderStateValue(gfx::RS_LIGHTING), 0u);
        EXPECT_EQ(m.RenderStateValue(gfx::RS_STENCILENABLE), 0u);
        EXPECT_EQ(m.SamplerValue(0, gfx::SAMP_MINFILTER), gfx::TEXF_LINEAR);
        EXPECT_EQ(m.SamplerValue(0, gfx::SAMP_MAGFILTER), gfx::TEXF_LINEAR);
        EXPECT_EQ(m.TextureStageValue(0, gfx::TSS_COLOROP), gfx::TOP_MODULATE);
        EXPECT_EQ(m.TextureStageValue(0, gfx::TSS_COLORARG1), gfx::TA_TEXTURE);
        EXPECT_EQ(m.TextureStageValue(0, gfx::TSS_COLORARG2), gfx::TA_DIFFUSE);
        // The object's camera.
        const gfx::Vec3 eye = gfx::Vec3TransformCoord({0, 0, -4}, d.view);
        // Carrying the point (0, 0, -4) through the view must give the origin, which pins `d.view`
        // to a camera at z = -4.
        EXPECT_NEAR(glm::length(eye), 0.0f, 1e-6f);
        // A point straight ahead at z = 6 must project onto the screen's centre, so the camera
        // looks along +z with no tilt.
        const gfx::Vec3 ahead = gfx::Vec3TransformCoord({0, 0, 6}, gfx::MatrixMultiply(d.view, d.projection));
        EXPECT_NEAR(ahead.x, 0.0f, 1e-6f);
        EXPECT_NEAR(ahead.y, 0.0f, 1e-6f);
    }
}

// The registers as written from the swim's description, for host time t.
std::vector<gfx::Vec4> expected_registers(float t) {
    std::vector<gfx::Vec4> c(32, gfx::Vec4(-7.0f));  // registers that are not set keep -7
    const gfx::Matrix view = gfx::MatrixLookAtLH({0, 0, -4}, {0, 0, 0}, {0, 1, 0});
    const gfx::Matrix projection = gfx::MatrixPerspectiveFovLH(pi / 3, 4.0f / 3.0f, 1.0f, 10000.0f);
    // The world matrix scales by 0.01, rolls by -cos(2t)/6, turns by t/3, then moves. At t = 0 the
    // roll is -1/6, the turn is 0 and the move is (0, 0, 10 - 10) = (0, 0, 0).
    gfx::Matrix m = gfx::MatrixMultiply(gfx::MatrixScaling(0.01f, 0.01f, 0.01f), gfx::MatrixRotationZ(-std::cos(2 * t) / 6));
    m = gfx::MatrixMultiply(m, gfx::MatrixRotationY(t / 3));
    m = gfx::MatrixMultiply(m, gfx::MatrixTranslation(-5 * std::sin(t / 3), std::sin(2 * t) / 2, 10 - 10 * std::cos(t / 3)));
    const auto rows_of_transpose = [&](int first, const gfx::Matrix& a) {
        // Row r of the transpose is column r of the matrix.
        for (int r = 0; r < 4; ++r) c[static_cast<size_t>(first + r)] = {a[0][r], a[1][r], a[2][r], a[3][r]};
    };
    const float s = std::sin(2 * t);
    c[0] = {0, 0, 0, 0};
    c[1] = {1.0f, 0.5f, 0.2f, 0.05f};
    // Weights between three key poses: sin(2t) > 0 blends the first pose towards the second, and
    // otherwise the third towards the second. At t = 0.8, s = sin 1.6 ≈ 0.9996, giving (0.9996,
    // 0.0004, 0, 0). Both branches give (0, 1, 0, 0) at s = 0.
    c[2] = s > 0 ? gfx::Vec4(s, 1 - s, 0, 0) : gfx::Vec4(0, 1 - std::abs(s), std::abs(s), 0);
    rows_of_transpose(4, gfx::MatrixMultiply(gfx::MatrixMultiply(m, view), projection));
    rows_of_transpose(8, gfx::MatrixMultiply(m, view));
    rows_of_transpose(12, view);
    // World up is carried into model space by the inverse world matrix. W = 0 makes it a
    // direction, so the move has no effect.
    c[19] = glm::normalize(gfx::MatrixInverse(m) * gfx::Vec4(0, 1, 0, 0));
    c[20] = {0, 1, 0, 0};
    c[21] = {1, 1, 1, 1};
    c[22] = {0.25f, 0.25f, 0.25f, 0.25f};
    c[23] = {0.5f, 50.0f, 0.020408163f, 1.0f};
    // At t = 0 this is (0.05, 0.05, 0, 0.1).
    c[24] = {0.05f, 0.05f, std::sin(t) / 8, std::cos(t) / 10};
    rows_of_transpose(28, projection);
    return c;
}

TEST(DolphinCompose, SetsTheRegistersOfTheSwimAtTheHostsTime) {
    // The times 0 and 3π both put sin(2t) at or near zero, where c[2] switches branch; 13.25 gives
    // large angles.
    for (const double t : {0.0, 0.8, 3.0 * std::numbers::pi, 13.25}) {
        dolphin_test::host_on_recording_device h;
        for (gfx::UINT r = 0; r < 32; ++r) ASSERT_EQ(h.device.SetVertexConstant(r, -7, -7, -7, -7), gfx::S_OK);
        h.host.advance(t);
        dolphin d;
        ASSERT_EQ(d.restore(&h.device), gfx::S_OK);
        // Only compose's calls remain to be checked.
        h.device.ClearCalls();
        EXPECT_EQ(d.compose(&h.device, 0), 0);
        const std::vector<gfx::Vec4> want = expected_registers(static_cast<float>(t));
        for (gfx::UINT r = 0; r < 32; ++r) {
            const auto& got = h.memory().VertexConstant(r);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(got[static_cast<size_t>(k)], want[r][k], 1e-5f * std::max(1.0f, std::abs(want[r][k])))
                    << "t = " << t << ", c" << r << "[" << k << "]";
        }
        // Only the registers of the table are set, and nothing else is.
        for (const auto& call : h.device.Calls()) EXPECT_EQ(call.op, "SetVertexConstants") << call.ToString();
        // The registers the table sets form four runs: 0 to 2, 4 to 15, 19 to 24 and 28 to 31.
        EXPECT_EQ(h.device.Count("SetVertexConstants"), 4u);
    }
}

TEST(DolphinCompose, AlwaysAnswersZeroEvenWithoutADevice) {
    dolphin d;
    // Even with a null device, compose fills `d.frame`: c[1].x is the 1.0 of the table.
    EXPECT_EQ(d.compose(nullptr, 123), 0);
    EXPECT_FLOAT_EQ(d.frame.c[1].x, 1.0f);
}

// The dolphin made on a host with a data root holding its files, one frame on.
class DolphinRender : public testing::Test {
protected:
    void SetUp() override {
        // A 4 x 4 texture stands for the skin, the host moves to t = 1, and restore and compose
        // run before any test draws.
        ASSERT_EQ(d.init(&h.device), gfx::S_OK);
        ASSERT_EQ(h.device.CreateTexture(4, 4, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &skin), gfx::S_OK);
        h.host.advance(1.0);
        ASSERT_EQ(d.restore(&h.device), gfx::S_OK);
        ASSERT_EQ(d.compose(&h.device, 0), 0);
        // Tests see only render's draws.
        h.device.at_draws.clear();
    }

    static gfx::Vec4 reg(const gfx::DeviceState& s, int r) {
        const auto& v = s.vertexConstants[static_cast<size_t>(r)];
        return {v[0], v[1], v[2], v[3]};
    }

    // Members are built in order, so this root exists before `h` and `d` are made and is removed
    // after them.
    dolphin_test::scratch_root root;
    dolphin_test::host_on_recording_device h;
    dolphin d;
    gfx::Ref<gfx::Texture> skin;
};

TEST_F(DolphinRender, DrawsTheMainPassThenTheBlendedSecondPassUnlessModeIsTwo) {
    // Only mode 2 drops the second pass; mode 5 is an unlisted mode.
    for (const int mode : {1, 0, 2, 5}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        d._mode = mode;
        h.device.at_draws.clear();
        // Render's calls are those recorded after this index.
        const size_t from = h.device.Calls().size();
        ASSERT_EQ(d.render(&h.device, skin.Get()), gfx::S_OK);

        const auto& draws = h.device.at_draws;
        ASSERT_EQ(draws.size(), mode == 2 ? 1u : 2u);
        std::vector<gfx::RecordedCall> calls;
        for (size_t i = from; i < h.device.Calls().size(); ++i)
            if (h.device.Calls()[i].op == "DrawIndexedPrimitive") calls.push_back(h.device.Calls()[i]);
        // Each pass draws the whole mesh as a triangle list from vertex 0 and index 0.
        const std::vector<std::string> draw_args{"PT_TRIANGLELIST", "0", "0", std::to_string(d.resources.vertex_count), "0",
                                                 std::to_string(d.resources.triangle_count)};
        for (size_t pass = 0; pass < draws.size(); ++pass) {
            SCOPED_TRACE(pass == 0 ? "main pass" : "second pass");
            const gfx::DeviceState& s = draws[pass];
            EXPECT_EQ(calls[pass].args, draw_args);
            EXPECT_EQ(s.declaration.Get(), d.resources.declaration.Get());
            EXPECT_EQ(s.vertexProgram.Get(), pass == 0 ? d.resources.main_program.Get() : d.resources.second_program.Get());
            for (size_t k = 0; k < 3; ++k) {
                // One stream per key pose, each with a 32-byte stride.
                EXPECT_EQ(s.streams[k].buffer.Get(), d.resources.key_vertices[k].Get()) << "stream " << k;
                EXPECT_EQ(s.streams[k].offset, 0u);
                EXPECT_EQ(s.streams[k].stride, 32u);
            }
            EXPECT_EQ(s.indices.Get(), d.resources.indices.Get());
            EXPECT_EQ(s.textures[0].Get(), skin.Get());
            EXPECT_EQ(s.states.render[gfx::RS_FOGENABLE], 1u);
            EXPECT_EQ(s.states.render[gfx::RS_ALPHABLENDENABLE], pass == 0 ? 0u : 1u);
            // Blending uses the factors the device has.
            EXPECT_EQ(s.states.render[gfx::RS_SRCBLEND], gfx::BLEND_ONE);
            EXPECT_EQ(s.states.render[gfx::RS_DESTBLEND], gfx::BLEND_ZERO);
            const gfx::Vec4 ambient = reg(s, 22);
            // Register 22 is zero in the blended pass, so the second pass adds no ambient.
            EXPECT_EQ(ambient, pass == 0 ? gfx::Vec4(0.25f) : gfx::Vec4(0.0f));
            // The frame's other registers stand as compose left them.
            EXPECT_EQ(reg(s, 2), d.frame.c[2]);
            EXPECT_EQ(reg(s, 4), d.frame.c[4]);
            EXPECT_EQ(reg(s, 24), d.frame.c[24]);
        }
        // Everything render set is put back for whatever is drawn next.
        EXPECT_EQ(h.memory().VertexProgram(), nullptr);
        EXPECT_EQ(h.memory().DeclarationValue(), nullptr);
        EXPECT_EQ(h.memory().TextureAt(0), nullptr);
        EXPECT_EQ(h.memory().RenderStateValue(gfx::RS_FOGENABLE), 1u);  // as restore left it
    }
}

TEST_F(DolphinRender, ANullTextureDrawsBothPassesUntextured) {
    d._mode = 1;
    ASSERT_EQ(d.render(&h.device, nullptr), gfx::S_OK);
    ASSERT_EQ(h.device.at_draws.size(), 2u);
    for (const auto& s : h.device.at_draws) EXPECT_EQ(s.textures[0].Get(), nullptr);
}

TEST_F(DolphinRender, TheHostDrawsItWithItsOwnCameraEveryFrame) {
    d._mode = 1;
    // With `d` shown, each `frame()` call has the host run restore, compose and render itself.
    h.host.show(&d);  // a host of its own makes it ready again
    h.device.ClearCalls();
    h.device.at_draws.clear();
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_EQ(h.host.frame(), gfx::S_OK);
        h.host.advance(0.05);
    }
    // Five frames in mode 1, two passes each, make ten draws.
    ASSERT_EQ(h.device.at_draws.size(), 10u);
    // Each frame's registers follow the host's time.
    EXPECT_NE(reg(h.device.at_draws[0], 4), reg(h.device.at_draws[8], 4));
    // The calls were cleared after `show`, so this count covers the five frames only.
    EXPECT_EQ(h.device.Count("CreateVertexBuffer"), 0u) << "made once, by init";
    // Detaches `d` before the fixture's members are destroyed.
    h.host.show(nullptr);
}

TEST(DolphinRenderWithoutInit, DrawsNothingOfItsOwnButPutsTheStateBack) {
    dolphin_test::host_on_recording_device h;
    dolphin d;
    ASSERT_EQ(d.restore(&h.device), gfx::S_OK);
    ASSERT_EQ(d.compose(&h.device, 0), 0);
    // Without init, render still answers S_OK, draws nothing and leaves blending off; a null
    // device gives E_POINTER.
    EXPECT_EQ(d.render(&h.device, nullptr), gfx::S_OK);
    EXPECT_EQ(h.device.Count("DrawIndexedPrimitive"), 0u);
    EXPECT_EQ(h.memory().RenderStateValue(gfx::RS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(d.render(nullptr, nullptr), gfx::E_POINTER);
}

}  // namespace
