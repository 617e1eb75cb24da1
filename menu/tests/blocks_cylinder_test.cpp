// The cylinder on devices in memory: its shared strip of 100 vertices, the spin and the
// texture matrix it draws with (inside another window or stretched by rectangle), and
// which buffer it may draw on which device.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "blocks/cylinder.h"
#include "blocks_test_support.h"

namespace {

using blocks_test::host_on_recording_device;
using blocks_test::last_transform;
using blocks_test::read_vertices;

// Puts the process-wide settings the tests change back as they were.
class Cylinder : public testing::Test {
protected:
    // cylinder::shared() and `_embedded` outlive a single test, so each is put back here.
    // Otherwise one test's buffer, device or texture would be what the next test's init and render
    // see.
    void TearDown() override {
        dxscene::_embedded = 0;
        cylinder::shared().scale_x = 1.0f;
        cylinder::shared().scale_y = 1.0f;
        cylinder::shared().vertices.Reset();
        cylinder::shared().device = nullptr;
        cylinder::shared().texture = nullptr;
    }
    // A recording device whose calls and last state the tests read, plus the host's clock, which
    // the spin test advances.
    host_on_recording_device host;
};

// One init fills the shared buffer: 100 vertices of 16 bytes each (three floats and a colour) make
// 1600 bytes.
TEST_F(Cylinder, InitFillsTheSharedBufferWithTheRingOfPairs) {
    cylinder c(0);
    ASSERT_EQ(c.init(&host.device), gfx::S_OK);
    const auto& shared = cylinder::shared();
    ASSERT_TRUE(shared.vertices);
    EXPECT_EQ(shared.device, &host.device);
    EXPECT_EQ(shared.vertices->Length(), 1600u);
    EXPECT_EQ(shared.vertices->Fvf(), gfx::FVF_XYZ | gfx::FVF_DIFFUSE);
    EXPECT_EQ(shared.vertices->GetPool(), gfx::POOL_DEFAULT);

    const auto got = read_vertices<cylinder::vertex>(shared.vertices);
    ASSERT_EQ(got.size(), 100u);
    for (int i = 0; i < 50; ++i) {
        // Angles step by 2π/49, so pair 49 lands on pair 0's position and closes the ring.
        const double theta = 2.0 * std::numbers::pi * i / 49.0;
        // Even vertices form the bottom edge at y = -1 in white, and odd ones the top edge at y =
        // 1 in grey.
        const auto& bottom = got[static_cast<size_t>(2 * i)];
        const auto& top = got[static_cast<size_t>(2 * i + 1)];
        SCOPED_TRACE("pair " + std::to_string(i));
        EXPECT_NEAR(bottom.x, std::sin(theta), 1e-5);
        EXPECT_FLOAT_EQ(bottom.y, -1.0f);
        EXPECT_NEAR(bottom.z, std::cos(theta), 1e-5);
        EXPECT_EQ(bottom.diffuse, 0xFFFFFFFFu);
        EXPECT_NEAR(top.x, std::sin(theta), 1e-5);
        EXPECT_FLOAT_EQ(top.y, 1.0f);
        EXPECT_NEAR(top.z, std::cos(theta), 1e-5);
        EXPECT_EQ(top.diffuse, 0xFF808080u);
    }
    // Drawn both sides, unlit, depth-tested.
    EXPECT_EQ(host.memory().RenderStateValue(gfx::RS_CULLMODE), gfx::CULL_NONE);
    EXPECT_EQ(host.memory().RenderStateValue(gfx::RS_LIGHTING), 0u);
    EXPECT_EQ(host.memory().RenderStateValue(gfx::RS_ZENABLE), 1u);
}

// One texture-matrix setting: the `_embedded` flag, the size given to rectangle, and the expected
// rows.
struct matrix_case {
    const char* name;
    int embedded;
    float sx, sy;  // given to rectangle
    float rows[4][4];
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const matrix_case& m, std::ostream* out) { *out << m.name; }

class CylinderTextureMatrix : public Cylinder, public testing::WithParamInterface<matrix_case> {};

// Checks that the matrix render sets on the device and the one texture_matrix computes both equal
// the expected rows.
TEST_P(CylinderTextureMatrix, MapsCameraSpaceToTheTexture) {
    const matrix_case& m = GetParam();
    cylinder c(0);
    ASSERT_EQ(c.init(&host.device), gfx::S_OK);
    ASSERT_EQ(c.rectangle(m.sx, m.sy), gfx::S_OK);
    // Set after rectangle and before render. The embedded case gives the unit rows despite its 3
    // by 2, so with `_embedded` set the rectangle is not used.
    dxscene::_embedded = m.embedded;
    // Drops init's calls, so the recorded list holds only this render's.
    host.device.ClearCalls();
    ASSERT_EQ(c.render(&host.device, nullptr), gfx::S_OK);

    gfx::Matrix want;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) want[r][k] = m.rows[r][k];
    blocks_test::expect_matrix_near(last_transform(host.device, "TS_TEXTURE0"), want, 1e-6f, m.name);
    blocks_test::expect_matrix_near(cylinder::texture_matrix(m.embedded != 0, m.sx, m.sy), want, 1e-6f, m.name);

    // Camera-space positions through the matrix, two coordinates, and back to the vertex's
    // own afterwards.
    std::vector<std::vector<std::string>> stages;
    // The split point in `stages`: stage-state calls recorded before the last DrawPrimitive are
    // stages[0, draw_at).
    size_t draw_at = 0;
    const auto& calls = host.device.Calls();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op == "DrawPrimitive") draw_at = stages.size();
        if (calls[i].op == "SetTextureStageState") stages.push_back(calls[i].args);
    }
    const auto set_before_draw = [&](const std::vector<std::string>& args) {
        for (size_t i = 0; i < draw_at; ++i)
            if (stages[i] == args) return true;
        return false;
    };
    const auto set_after_draw = [&](const std::vector<std::string>& args) {
        for (size_t i = draw_at; i < stages.size(); ++i)
            if (stages[i] == args) return true;
        return false;
    };
    // Each expected call is matched by its exact arguments as the recording device writes them.
    EXPECT_TRUE(set_before_draw({"0", "TSS_TEXCOORDINDEX", "0x20000"}));
    EXPECT_TRUE(set_before_draw({"0", "TSS_TEXTURETRANSFORMFLAGS", std::to_string(gfx::TTFF_COUNT2)}));
    EXPECT_TRUE(set_after_draw({"0", "TSS_TEXCOORDINDEX", "0"}));
    EXPECT_TRUE(set_after_draw({"0", "TSS_TEXTURETRANSFORMFLAGS", std::to_string(gfx::TTFF_DISABLE)}));
}

// With the unit rectangle, camera x from -2 to 2 gives u from 0 to 1, and y = 2 gives v = 0, so up
// in the view is the texture's top. The x row and x offset scale by sx and the y row and y offset
// by sy; for the video part, 0.25 × 0.625 = 0.15625.
INSTANTIATE_TEST_SUITE_P(
    Settings, CylinderTextureMatrix,
    testing::Values(matrix_case{"embedded", 1, 3.0f, 2.0f,
                                {{0.25f, 0, 0, 0}, {0, -0.25f, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.5f, 0, 1}}},
                    matrix_case{"unit rectangle", 0, 1.0f, 1.0f,
                                {{0.25f, 0, 0, 0}, {0, -0.25f, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.5f, 0, 1}}},
                    matrix_case{"stretched", 0, 3.0f, 2.0f,
                                {{0.75f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 2.0f, 0}, {1.5f, 1.0f, 0, 3.0f}}},
                    matrix_case{"video part", 0, 0.625f, 0.5f,
                                {{0.15625f, 0, 0, 0}, {0, -0.125f, 0, 0}, {0, 0, 0.5f, 0}, {0.3125f, 0.25f, 0, 0.625f}}}),
    [](const testing::TestParamInfo<matrix_case>& param_info) {
        // Test names may hold only letters, digits and underscores, so "unit rectangle" becomes
        // unit_rectangle.
        std::string name = param_info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

class CylinderSpin : public Cylinder, public testing::WithParamInterface<int> {};

TEST_P(CylinderSpin, TurnsByTheHostsSecondsAndStandsRaisedAndBack) {
    const int mode = GetParam();
    cylinder c(mode);
    ASSERT_EQ(c.init(&host.device), gfx::S_OK);
    host.host.advance(2.75);
    // A parent world transform shows that the cylinder's matrix is multiplied onto what is already
    // set, and that it is restored afterwards.
    const gfx::Matrix parent = gfx::MatrixTranslation(0.5f, -2.0f, 3.0f);
    ASSERT_EQ(host.device.SetTransform(gfx::TS_WORLD, &parent), gfx::S_OK);
    host.device.ClearCalls();
    ASSERT_EQ(c.render(&host.device, nullptr), gfx::S_OK);

    // The angle is the time the host reports, read back rather than assumed to be the 2.75 passed
    // in.
    const float t = static_cast<float>(host.host.time());
    // Mode 0 turns about y, mode 1 about z, and mode 2 about z the other way. Every mode is lifted
    // by 1 and moved back by 1.5.
    gfx::Matrix turn = mode == 0 ? gfx::MatrixRotationY(t) : gfx::MatrixRotationZ(mode == 1 ? t : -t);
    turn[3][1] = 1.0f;
    turn[3][2] = -1.5f;
    blocks_test::expect_matrix_near(last_transform(host.device, "TS_WORLD"), gfx::MatrixMultiply(turn, parent), 1e-5f,
                                    "mode " + std::to_string(mode));
    const auto draws = host.device.CallsTo("DrawPrimitive");
    ASSERT_EQ(draws.size(), 1u);
    // A strip of 100 vertices starting at vertex 0 draws 98 triangles.
    EXPECT_EQ(draws[0].args, (std::vector<std::string>{"PT_TRIANGLESTRIP", "0", "98"}));
    // Everything it set is put back for what comes after it.
    blocks_test::expect_matrix_near(host.memory().TransformValue(gfx::TS_WORLD), parent, 0.0f, "world after render");
    EXPECT_EQ(host.memory().TextureStageValue(0, gfx::TSS_TEXCOORDINDEX), 0u);
}

// Modes 0 to 2 cover each of the three ways the cylinder turns.
INSTANTIATE_TEST_SUITE_P(Modes, CylinderSpin, testing::Values(0, 1, 2));

// A 4 by 4 texture handed to render is kept in the shared state and modulated with the strip's
// vertex colours; only calls made before the first draw are checked.
TEST_F(Cylinder, ModulatesTheTextureGivenByItsColours) {
    gfx::Ref<gfx::Texture> given;
    ASSERT_EQ(host.device.CreateTexture(4, 4, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &given), gfx::S_OK);
    cylinder c(1);
    ASSERT_EQ(c.init(&host.device), gfx::S_OK);
    host.device.ClearCalls();
    ASSERT_EQ(c.render(&host.device, given), gfx::S_OK);
    EXPECT_EQ(cylinder::shared().texture, given.Get());
    std::vector<std::vector<std::string>> before_draw;
    for (const auto& call : host.device.Calls()) {
        if (call.op == "DrawPrimitive") break;
        before_draw.push_back(call.args);
        // The op is put in front of its arguments, so a whole call compares as one list.
        before_draw.back().insert(before_draw.back().begin(), call.op);
    }
    const auto has = [&](std::vector<std::string> call) {
        for (const auto& c2 : before_draw)
            if (c2 == call) return true;
        return false;
    };
    EXPECT_TRUE(has({"SetTexture", "0", given->Label()}));
    EXPECT_TRUE(has({"SetTextureStageState", "0", "TSS_COLOROP", std::to_string(gfx::TOP_MODULATE)}));
    EXPECT_TRUE(has({"SetTextureStageState", "0", "TSS_COLORARG1", std::to_string(gfx::TA_TEXTURE)}));
    EXPECT_TRUE(has({"SetTextureStageState", "0", "TSS_COLORARG2", std::to_string(gfx::TA_DIFFUSE)}));
    EXPECT_TRUE(has({"SetTextureStageState", "0", "TSS_ALPHAOP", std::to_string(gfx::TOP_DISABLE)}));
    EXPECT_TRUE(has({"SetRenderState", "RS_CULLMODE", std::to_string(gfx::CULL_NONE)}));
    EXPECT_TRUE(has({"SetRenderState", "RS_LIGHTING", "0"}));
    EXPECT_TRUE(has({"SetFVF", "66"}));  // 0x42
}

// Two cylinders share one buffer, so initialising the second on another device replaces the buffer
// with one made on that device.
TEST_F(Cylinder, ANewDeviceMakesANewBufferAndTheOldDeviceNoLongerDrawsIt) {
    cylinder first(0), second(2);
    ASSERT_EQ(first.init(&host.device), gfx::S_OK);
    gfx::RecordingDevice other;
    ASSERT_EQ(other.BeginScene(), gfx::S_OK);
    ASSERT_EQ(second.init(&other), gfx::S_OK);
    ASSERT_TRUE(cylinder::shared().vertices);
    EXPECT_EQ(cylinder::shared().vertices->GetDevice(), &other);
    EXPECT_EQ(cylinder::shared().device, &other);
    EXPECT_EQ(other.Count("CreateVertexBuffer"), 1u);

    // Both cylinders draw the shared buffer on its device, none on the first device.
    EXPECT_EQ(first.render(&other, nullptr), gfx::S_OK);
    EXPECT_EQ(second.render(&other, nullptr), gfx::S_OK);
    // Both cylinders draw on the buffer's own device, one draw each.
    EXPECT_EQ(other.Count("DrawPrimitive"), 2u);
    host.device.ClearCalls();
    EXPECT_EQ(first.render(&host.device, nullptr), gfx::S_OK);
    // Drawing on the first device is skipped because the shared buffer belongs to the other one.
    EXPECT_EQ(host.device.Count("DrawPrimitive"), 0u);
    // Released here while `other` still exists, since TearDown runs after this body has destroyed
    // it.
    cylinder::shared().vertices.Reset();
}

// A buffer is first made on `earlier`; then a failed CreateVertexBuffer on a new device leaves no
// buffer at all. init reports E_FAIL rather than the device's error, and render still succeeds
// while drawing nothing.
TEST_F(Cylinder, AFailedBufferFailsInitAndNothingIsDrawn) {
    cylinder c(0);
    gfx::RecordingDevice earlier;
    ASSERT_EQ(c.init(&earlier), gfx::S_OK);
    host.device.FailNext("CreateVertexBuffer", gfx::ERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(c.init(&host.device), gfx::E_FAIL);
    EXPECT_FALSE(cylinder::shared().vertices) << "a buffer of another device is kept";
    EXPECT_EQ(c.render(&host.device, nullptr), gfx::S_OK);
    EXPECT_EQ(host.device.Count("DrawPrimitive"), 0u);
}

// When the buffer already exists for this device and only locking it fails, init passes the
// device's error on and keeps the buffer with its first 100 vertices.
TEST_F(Cylinder, AFailedFillKeepsTheBufferOfThisDevice) {
    cylinder c(0);
    ASSERT_EQ(c.init(&host.device), gfx::S_OK);
    gfx::VertexBuffer* const made = cylinder::shared().vertices;
    host.device.FailNext("VertexBufferLock", gfx::ERR_INVALIDCALL);
    EXPECT_EQ(c.init(&host.device), gfx::ERR_INVALIDCALL);
    EXPECT_EQ(cylinder::shared().vertices.Get(), made);
    EXPECT_EQ(read_vertices<cylinder::vertex>(made).size(), 100u);
}

}  // namespace
