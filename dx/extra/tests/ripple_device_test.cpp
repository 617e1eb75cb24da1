// The ripple on a device in memory: what init makes, the grid restore builds (once), the
// states it sets, the constants compose feeds the program, the draw, and what happens when
// the program or a device object cannot be made.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "ripple_test_support.h"

namespace {

// Half of pi: the grid runs from minus to plus this value on both axes.
constexpr float half_pi = std::numbers::pi_v<float> / 2;

// Reads the whole vertex buffer back as two floats per vertex; locking with offset and size 0 asks
// for all of it. If the lock gives no pointer, the floats stay zero and the failed check says why.
std::vector<float> grid_vertices(gfx::VertexBuffer& buffer) {
    void* bytes = nullptr;
    EXPECT_EQ(buffer.Lock(0, 0, &bytes, gfx::LOCK_READONLY), gfx::S_OK);
    std::vector<float> xy(2 * ripple::vertex_count);
    if (bytes) std::memcpy(xy.data(), bytes, xy.size() * sizeof(float));
    EXPECT_EQ(buffer.Unlock(), gfx::S_OK);
    return xy;
}

// Reads the index buffer back the same way, one 16-bit index per entry.
std::vector<std::uint16_t> grid_indices(gfx::IndexBuffer& buffer) {
    void* bytes = nullptr;
    EXPECT_EQ(buffer.Lock(0, 0, &bytes, gfx::LOCK_READONLY), gfx::S_OK);
    std::vector<std::uint16_t> indices(ripple::index_count);
    if (bytes) std::memcpy(indices.data(), bytes, indices.size() * sizeof(std::uint16_t));
    EXPECT_EQ(buffer.Unlock(), gfx::S_OK);
    return indices;
}

// The last argument of each call before the first draw from `from` on, keyed by the call
// with its other arguments: "SetStreamSource(0, VertexBuffer#1, 0)" -> "8".
std::map<std::string, std::string> set_before_draw(const gfx::RecordingDevice& device, size_t from) {
    std::map<std::string, std::string> set;
    const auto& calls = device.Calls();
    // Scanning stops at the first draw, so calls made after it, such as those that put the
    // caller's state back, do not count.
    for (size_t i = from; i < calls.size() && calls[i].op != "DrawIndexedPrimitive"; ++i) {
        // A call with no arguments has no last argument to record.
        if (calls[i].args.empty()) continue;
        std::string key = calls[i].op + "(";
        // All arguments but the last form the key, joined by ", ".
        for (size_t k = 0; k + 1 < calls[i].args.size(); ++k) key += (k ? ", " : "") + calls[i].args[k];
        // A later call with the same key overwrites an earlier one, so the map holds the value in
        // force at the draw; a call with one argument, such as SetVertexProgram with a label,
        // gives the key "SetVertexProgram()".
        set[key + ")"] = calls[i].args.back();
    }
    return set;
}

// A new ripple has its timeline set and holds no device objects or program constants until init
// and restore make them.
TEST(RippleObject, StartsWithATenSecondRepeatingTimelineAndNothingMade) {
    ripple_test::host_on_recording_device h;
    ripple r;
    EXPECT_EQ(r._duration, 10.0);
    EXPECT_EQ(r._repeat, 1);
    EXPECT_FALSE(r.vertices || r.indices || r.declaration || r.program);
    EXPECT_FALSE(r.world_view_proj.Valid() || r.time.Valid());
    // Inputs go to the base, which takes none.
    dxscene base;
    // Every input is answered as the base dxscene answers it, so the ripple adds no input handling
    // of its own.
    for (const auto& [device, value] : {std::pair{"key", "space"}, {"arrow", "up"}, {"lbutton", "down"}})
        EXPECT_EQ(r.handle(device, value), base.handle(device, value)) << device << " " << value;
}

// Every test starts with the real program written to a scratch data root and a ripple that has
// been through init on a recording device.
class RippleDevice : public testing::Test {
protected:
    void SetUp() override {
        root.write_program(ripple_test::real_program());
        // A fatal failure here skips the test body, so each body may assume init succeeded.
        ASSERT_EQ(r.init(&h.device), gfx::S_OK);
    }
    ripple_test::scratch_root root;
    ripple_test::host_on_recording_device h;
    // Members are destroyed in reverse order, so the ripple goes before the host and device, and
    // the scratch root goes last.
    ripple r;
};

TEST_F(RippleDevice, InitMakesAPositionOnlyDeclarationAndTheRippleProgramFromTheDataRoot) {
    ASSERT_TRUE(r.declaration);
    const auto& elements = r.declaration->Elements();
    // One two-float position element at offset 0 of stream 0 describes the whole vertex, which
    // matches the 8-byte stride render uses.
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].Stream, 0);
    EXPECT_EQ(elements[0].Offset, 0);
    EXPECT_EQ(elements[0].Type, gfx::DECLTYPE_FLOAT2);
    EXPECT_EQ(elements[0].Usage, gfx::DECLUSAGE_POSITION);
    EXPECT_EQ(elements[0].UsageIndex, 0);

    // "D:\Tavo\effects\..." lands under the data root.
    const auto made = h.device.CallsTo("CreateProgramFromFile");
    // Init makes the program once, by file path, entry point name and kind.
    ASSERT_EQ(made.size(), 1u);
    ASSERT_GE(made[0].args.size(), 3u);
    EXPECT_EQ(made[0].args[0], "\"" + root.program_path() + "\"");
    EXPECT_EQ(made[0].args[1], "\"Ripple\"");
    EXPECT_EQ(made[0].args[2], "Vertex");
    ASSERT_TRUE(r.program);
    EXPECT_EQ(r.program->Kind(), gfx::ProgramKind::Vertex);
    // Both constant handles come from the program, so they are valid only once it exists.
    EXPECT_TRUE(r.world_view_proj.Valid());
    EXPECT_TRUE(r.time.Valid());
}

TEST_F(RippleDevice, TheGridSpansMinusToPlusHalfPiRowByRow) {
    ASSERT_EQ(r.restore(&h.device), gfx::S_OK);
    ASSERT_TRUE(r.vertices);
    // 64 by 64 vertices of two 4-byte floats give 4096 * 8 = 32768 bytes; the FVF is 0 because the
    // declaration describes the layout.
    EXPECT_EQ(r.vertices->Length(), 4096u * 8u);
    EXPECT_EQ(r.vertices->Usage(), 0u);
    EXPECT_EQ(r.vertices->Fvf(), 0u);
    EXPECT_EQ(r.vertices->GetPool(), gfx::POOL_DEFAULT);

    const std::vector<float> xy = grid_vertices(*r.vertices);
    struct corner {
        int vertex;
        float x, y;
    };
    // Vertex n sits in row n / 64 and column n % 64; x grows along a row and y from row to row, so
    // 4032 = 63 * 64 starts the top row.
    const corner corners[] = {
        {0, -half_pi, -half_pi},
        {63, half_pi, -half_pi},
        {4032, -half_pi, half_pi},
        {4095, half_pi, half_pi},
        {64 * 31 + 63, half_pi, (31.0f / 63.0f - 0.5f) * 2 * half_pi},  // the middle row's right end
    };
    for (const corner& c : corners) {
        // The middle-row case shows no row lies at y = 0: row 31 has y = (31/63 - 0.5) * pi =
        // -pi/126, about -0.0249.
        EXPECT_NEAR(xy[2 * static_cast<size_t>(c.vertex)], c.x, 1e-5f) << "vertex " << c.vertex;
        EXPECT_NEAR(xy[2 * static_cast<size_t>(c.vertex) + 1], c.y, 1e-5f) << "vertex " << c.vertex;
    }
    // Neighbours along a row and along a column are one 63rd of pi apart.
    const float step = 2 * half_pi / 63;
    // Vertices 64 and 65 are neighbours in one row, and vertex 64 lies one row above vertex 0; the
    // step pi / 63 is about 0.0499.
    EXPECT_NEAR(xy[2 * 65] - xy[2 * 64], step, 1e-5f);
    EXPECT_NEAR(xy[2 * 64 + 1] - xy[1], step, 1e-5f);
}

TEST_F(RippleDevice, TheIndicesCoverEverySquareWithTwoTriangles) {
    ASSERT_EQ(r.restore(&h.device), gfx::S_OK);
    ASSERT_TRUE(r.indices);
    // 63 * 63 squares of two triangles with three indices each give 23814 indices of 2 bytes;
    // 16-bit indices reach all 4096 vertices.
    EXPECT_EQ(r.indices->Length(), 23814u * 2u);
    EXPECT_EQ(r.indices->IndexFormat(), gfx::FMT_INDEX16);
    EXPECT_EQ(r.indices->GetPool(), gfx::POOL_DEFAULT);
    const std::vector<std::uint16_t> got = grid_indices(*r.indices);

    // The square between rows i - 1, i and columns j - 1, j.
    const auto square = [](int i, int j) {
        // Rows are 64 vertices apart, so the vertex above lower_left is 64 further on.
        const int lower_left = (i - 1) * 64 + (j - 1), upper_left = i * 64 + (j - 1);
        // Both triangles share the lower-right and upper-left vertices: lower left, upper left,
        // lower right, then lower right, upper left, upper right.
        return std::vector<int>{lower_left, upper_left, lower_left + 1, lower_left + 1, upper_left, upper_left + 1};
    };
    const auto triangles_at = [&](size_t first) {
        return std::vector<int>(got.begin() + static_cast<std::ptrdiff_t>(first), got.begin() + static_cast<std::ptrdiff_t>(first + 6));
    };
    EXPECT_EQ(triangles_at(0), (std::vector<int>{0, 64, 1, 1, 64, 65}));
    EXPECT_EQ(triangles_at(0), square(1, 1));
    // The last square has lower left 62 * 64 + 62 = 4030 and upper left 63 * 64 + 62 = 4094.
    EXPECT_EQ(triangles_at(got.size() - 6), (std::vector<int>{4030, 4094, 4031, 4031, 4094, 4095}));
    EXPECT_EQ(triangles_at(got.size() - 6), square(63, 63));

    // Every index names a vertex, and every vertex is drawn.
    std::set<int> used;
    for (const std::uint16_t index : got) {
        // A fatal check stops at the first index past the grid instead of reporting every one.
        ASSERT_LT(index, 4096);
        used.insert(index);
    }
    // 4096 distinct indices, all in range, means no vertex is left out.
    EXPECT_EQ(used.size(), 4096u);
}

TEST_F(RippleDevice, RepeatedRestoresKeepTheGridTheyMadeFirst) {
    ASSERT_EQ(r.restore(&h.device), gfx::S_OK);
    const gfx::VertexBuffer* const first_vertices = r.vertices.Get();
    const gfx::IndexBuffer* const first_indices = r.indices.Get();
    // Counting live objects after the first restore shows that later restores make and leak
    // nothing.
    const size_t objects = h.memory().LiveObjectCount();
    for (int i = 0; i < 10; ++i) ASSERT_EQ(r.restore(&h.device), gfx::S_OK) << i;
    // Each buffer is created and filled once; later restores leave it as it is.
    EXPECT_EQ(h.device.Count("CreateVertexBuffer"), 1u);
    EXPECT_EQ(h.device.Count("CreateIndexBuffer"), 1u);
    EXPECT_EQ(h.device.Count("VertexBufferLock"), 1u);
    EXPECT_EQ(h.device.Count("IndexBufferLock"), 1u);
    EXPECT_EQ(r.vertices.Get(), first_vertices);
    EXPECT_EQ(r.indices.Get(), first_indices);
    EXPECT_EQ(h.memory().LiveObjectCount(), objects);
}

TEST_F(RippleDevice, RestoreSetsTheStatesTheGridIsDrawnWith) {
    // Start from the opposite of each, so every one is seen to be set.
    h.device.SetRenderState(gfx::RS_ZENABLE, 1);
    h.device.SetRenderState(gfx::RS_LIGHTING, 1);
    h.device.SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CCW);
    h.device.SetRenderState(gfx::RS_DITHERENABLE, 0);
    h.device.SetRenderState(gfx::RS_STENCILENABLE, 1);
    ASSERT_EQ(r.restore(&h.device), gfx::S_OK);

    struct render_state {
        gfx::RenderState state;
        gfx::DWORD value;
    };
    // Alpha blending mixes by the source alpha, and the alpha test drops any pixel whose alpha is
    // not above 16.
    const render_state states[] = {
        {gfx::RS_LIGHTING, 0},
        {gfx::RS_CULLMODE, gfx::CULL_NONE},
        {gfx::RS_AMBIENT, 0x00FFFFFF},
        {gfx::RS_ZENABLE, 0},
        {gfx::RS_DITHERENABLE, 1},
        {gfx::RS_STENCILENABLE, 0},
        {gfx::RS_ALPHABLENDENABLE, 1},
        {gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA},
        {gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA},
        {gfx::RS_ALPHATESTENABLE, 1},
        {gfx::RS_ALPHAREF, 16},
        {gfx::RS_ALPHAFUNC, gfx::CMP_GREATER},
    };
    // The memory behind the recording device keeps the last value set for each state.
    for (const auto& s : states) EXPECT_EQ(h.memory().RenderStateValue(s.state), s.value) << "render state " << s.state;

    // The picture is filtered linearly and multiplied by the diffuse colour; the alpha stage is
    // turned off.
    EXPECT_EQ(h.memory().SamplerValue(0, gfx::SAMP_MINFILTER), gfx::TEXF_LINEAR);
    EXPECT_EQ(h.memory().SamplerValue(0, gfx::SAMP_MAGFILTER), gfx::TEXF_LINEAR);
    EXPECT_EQ(h.memory().TextureStageValue(0, gfx::TSS_COLOROP), gfx::TOP_MODULATE);
    EXPECT_EQ(h.memory().TextureStageValue(0, gfx::TSS_COLORARG1), gfx::TA_TEXTURE);
    EXPECT_EQ(h.memory().TextureStageValue(0, gfx::TSS_COLORARG2), gfx::TA_DIFFUSE);
    EXPECT_EQ(h.memory().TextureStageValue(0, gfx::TSS_ALPHAOP), gfx::TOP_DISABLE);
}

TEST_F(RippleDevice, ComposeFeedsTheProgramTheSceneTransformAndTheHostTime) {
    // Rotation, translation, camera and perspective are all non-identity, so a product in the
    // wrong order would show.
    const gfx::Matrix world = gfx::MatrixMultiply(gfx::MatrixRotationY(0.4f), gfx::MatrixTranslation(1.0f, -2.0f, 0.5f));
    const gfx::Matrix view = gfx::MatrixLookAtLH({0.5f, 1.0f, -8.0f}, {0, 0, 0}, {0, 1, 0});
    const gfx::Matrix projection = gfx::MatrixPerspectiveFovLH(0.9f, 4.0f / 3.0f, 0.5f, 50.0f);
    h.device.SetTransform(gfx::TS_WORLD, &world);
    h.device.SetTransform(gfx::TS_VIEW, &view);
    h.device.SetTransform(gfx::TS_PROJECTION, &projection);
    // Host time moves 2.75 seconds, which compose must pass on as fTime.
    h.host.advance(2.75);
    ASSERT_EQ(r.compose(&h.device, 0), gfx::S_OK);

    // The pointers the ripple keeps lead to matrices equal to those set on the device.
    EXPECT_EQ(*r._world_ptr, world);
    EXPECT_EQ(*r._view_ptr, view);
    EXPECT_EQ(*r._projection_ptr, projection);

    const std::vector<float>* m = h.memory().ProgramFloatsValue(r.program, "mWorldViewProj");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->size(), 16u);
    gfx::Matrix given;
    // The 16 floats fill the matrix in memory order, row by row.
    std::memcpy(&given[0][0], m->data(), sizeof given);
    // Given row by row, it takes a point through the world, the view and the projection.
    for (const gfx::Vec3 p : {gfx::Vec3{0, 0, 0}, gfx::Vec3{half_pi, -half_pi, 0}, gfx::Vec3{-1.0f, 0.5f, 0.1f}}) {
        // The expected point goes through each matrix separately, world and view by
        // TransformCoord, then projection keeping w, so any fault in the combined matrix shows in
        // one of the four components.
        const gfx::Vec4 want = gfx::Vec3Transform(gfx::Vec3TransformCoord(gfx::Vec3TransformCoord(p, world), view), projection);
        const gfx::Vec4 got = gfx::Vec3Transform(p, given);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-4f) << "component " << k;
    }

    const std::vector<float>* t = h.memory().ProgramFloatsValue(r.program, "fTime");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->size(), 1u);
    EXPECT_FLOAT_EQ((*t)[0], static_cast<float>(dxscene::dxtime()));
    // fTime is the host time as a float, here the 2.75 seconds advanced.
    EXPECT_NEAR((*t)[0], 2.75f, 1e-5f);
}

TEST_F(RippleDevice, RenderDrawsTheWholeGridWithTheProgramAndPutsTheStateBack) {
    ASSERT_EQ(r.restore(&h.device), gfx::S_OK);
    ASSERT_EQ(r.compose(&h.device, 0), gfx::S_OK);
    gfx::Ref<gfx::Texture> picture;
    // A 16 by 16 texture serves as the picture, so SetTexture can be checked against its label.
    ASSERT_EQ(h.device.CreateTexture(16, 16, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &picture), gfx::S_OK);
    ASSERT_EQ(h.device.BeginScene(), gfx::S_OK);
    // Calls before this point, from restore, compose and BeginScene, are left out of the check.
    const size_t from = h.device.Calls().size();
    ASSERT_EQ(r.render(&h.device, picture), gfx::S_OK);
    ASSERT_EQ(h.device.EndScene(), gfx::S_OK);

    const auto draws = h.device.CallsTo("DrawIndexedPrimitive");
    ASSERT_EQ(draws.size(), 1u);
    // One indexed triangle list over all 4096 vertices from index 0, with 23814 / 3 = 7938
    // triangles.
    EXPECT_EQ(draws[0].args, (std::vector<std::string>{"PT_TRIANGLELIST", "0", "0", "4096", "0", "7938"}));
    EXPECT_EQ(draws[0].result, gfx::S_OK);

    const auto set = set_before_draw(h.device, from);
    // The stream stride is 8 bytes, one float2 position per vertex, matching the declaration.
    const std::map<std::string, std::string> want = {
        {"SetTexture(0)", picture->Label()},
        {"SetTextureStageState(0, TSS_COLOROP)", std::to_string(gfx::TOP_MODULATE)},
        {"SetTextureStageState(0, TSS_COLORARG1)", std::to_string(gfx::TA_TEXTURE)},
        {"SetTextureStageState(0, TSS_COLORARG2)", std::to_string(gfx::TA_DIFFUSE)},
        {"SetVertexDeclaration()", r.declaration->Label()},
        {"SetVertexProgram()", r.program->Label()},
        {"SetStreamSource(0, " + r.vertices->Label() + ", 0)", "8"},
        {"SetIndices()", r.indices->Label()},
    };
    for (const auto& [call, value] : want) {
        const auto found = set.find(call);
        // A missing call is reported without stopping the loop, so every missing one shows.
        if (found == set.end())
            ADD_FAILURE() << call << " is not set before the draw";
        else
            EXPECT_EQ(found->second, value) << call;
    }
    // The caller's state comes back: no program, no texture, its own depth test.
    EXPECT_EQ(h.memory().VertexProgram(), nullptr);
    EXPECT_EQ(h.memory().TextureAt(0), nullptr);
    EXPECT_EQ(h.memory().RenderStateValue(gfx::RS_ZENABLE), 0u);  // as restore left it
}

TEST_F(RippleDevice, TheHostDrawsItEveryFrameFromOneGridWithTheTimeOfTheFrame) {
    // Calls from SetUp's init are dropped, so the counts below cover only what show and the five
    // frames do.
    h.device.ClearCalls();
    h.host.show(&r);
    for (int i = 0; i < 5; ++i) {
        h.host.advance(0.25);
        // Each frame is drawn a quarter second later than the last, and fTime must follow it.
        ASSERT_EQ(h.host.frame(), gfx::S_OK);
        const std::vector<float>* t = h.memory().ProgramFloatsValue(r.program, "fTime");
        ASSERT_TRUE(t);
        EXPECT_FLOAT_EQ((*t)[0], static_cast<float>(h.host.time())) << "frame " << i;
    }
    EXPECT_EQ(h.device.Count("DrawIndexedPrimitive"), 5u);
    for (const auto& draw : h.device.CallsTo("DrawIndexedPrimitive")) EXPECT_EQ(draw.result, gfx::S_OK);
    // All five frames draw from the one vertex buffer made by the first restore.
    EXPECT_EQ(h.device.Count("CreateVertexBuffer"), 1u);
    EXPECT_EQ(h.device.Count("CreateProgramFromFile"), 1u);  // the host's init, once
    // Showing nothing detaches the ripple from the host before the test ends.
    h.host.show(nullptr);
}

// Nothing made that failed is used: compose sets nothing and fails, render draws nothing of
// its own, and the host does not draw the scene.
void expect_nothing_used(ripple& r, ripple_test::host_on_recording_device& h, const std::string& what) {
    // Drops any failure still queued, so that the calls below meet a device that refuses nothing.
    h.device.ClearFailures();
    // With no program there are no constants to set, so compose fails and no SetProgramFloats call
    // is recorded.
    EXPECT_TRUE(gfx::Failed(r.compose(&h.device, 0))) << what;
    EXPECT_EQ(h.device.Count("SetProgramFloats"), 0u) << what;
    // Restore still builds the grid; it does not need the program.
    EXPECT_EQ(r.restore(&h.device), gfx::S_OK) << what;
    ASSERT_EQ(h.device.BeginScene(), gfx::S_OK);
    // Render still returns success, but with no program it draws nothing and sets no declaration;
    // any program it sets is null.
    EXPECT_EQ(r.render(&h.device, nullptr), gfx::S_OK) << what;
    ASSERT_EQ(h.device.EndScene(), gfx::S_OK);
    EXPECT_EQ(h.device.Count("DrawIndexedPrimitive"), 0u) << what;
    for (const auto& call : h.device.CallsTo("SetVertexProgram")) EXPECT_EQ(call.args[0], "null") << what;
    EXPECT_EQ(h.device.Count("SetVertexDeclaration"), 0u) << what;
}

TEST(RippleInitFailures, FailWithTheDeviceCodeSayWhyAndLeaveNothingToUse) {
    struct failure_case {
        const char* what;
        const char* program;  // null: no program file
        const char* refused;  // a device call that fails, or null
        gfx::HRESULT code;
        bool names_file;
    };
    // Each case gives init's expected return code; only the refused declaration leaves the program
    // file out of the message.
    const failure_case cases[] = {
        {"missing file", nullptr, nullptr, gfx::E_FILE_NOT_FOUND, true},
        {"no Ripple entry", "uniform float fTime;\nvoid main() {}\n", nullptr, gfx::E_FAIL, true},
        {"declaration refused", "void Ripple() {}\n", "CreateVertexDeclaration", gfx::ERR_OUTOFVIDEOMEMORY, false},
        {"program refused", "void Ripple() {}\n", "CreateProgramFromFile", gfx::E_OUTOFMEMORY, true},
    };
    for (const auto& c : cases) {
        // A fresh root, device and ripple per case keep one case's program or queued failure out
        // of the next.
        ripple_test::scratch_root root;
        if (c.program) root.write_program(c.program);
        ripple_test::host_on_recording_device h;
        // FailNext makes the next call of that name on the device return the code instead of
        // succeeding.
        if (c.refused) h.device.FailNext(c.refused, c.code);
        ripple r;
        testing::internal::CaptureStderr();
        const gfx::HRESULT hr = r.init(&h.device);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(hr, c.code) << c.what;
        // Every message holds "ripple: ", captured from standard error during init.
        EXPECT_NE(said.find("ripple: "), std::string::npos) << c.what << ": " << said;
        if (c.names_file) {
            EXPECT_NE(said.find(root.program_path()), std::string::npos) << c.what << ": " << said;
        }
        // A program whose making failed is not kept.
        EXPECT_FALSE(r.program) << c.what;
        expect_nothing_used(r, h, c.what);
    }
}

TEST(RippleInitFailures, TheHostDoesNotDrawARippleWithoutItsProgram) {
    ripple_test::scratch_root root;  // empty
    ripple_test::host_on_recording_device h;
    ripple r;
    testing::internal::CaptureStderr();
    // Show leads to an init with no program file; the frame still succeeds, but the ripple is not
    // drawn.
    h.host.show(&r);
    ASSERT_EQ(h.host.frame(), gfx::S_OK);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(root.program_path()), std::string::npos) << said;
    // The message also holds the word ripple in double quotes.
    EXPECT_NE(said.find("\"ripple\""), std::string::npos) << said;
    EXPECT_EQ(h.device.Count("DrawIndexedPrimitive"), 0u);
    h.host.show(nullptr);
}

TEST(RippleInitFailures, AProgramThatComesLaterIsMadeByTheNextInit) {
    ripple_test::scratch_root root;
    ripple_test::host_on_recording_device h;
    ripple r;
    testing::internal::CaptureStderr();
    // Without a program file init fails with E_FILE_NOT_FOUND; the next line reads and drops what
    // it printed.
    EXPECT_EQ(r.init(&h.device), gfx::E_FILE_NOT_FOUND);
    testing::internal::GetCapturedStderr();
    root.write_program(ripple_test::real_program());
    // A second init, after the file appears, makes the program, so init may be called again after
    // failing.
    ASSERT_EQ(r.init(&h.device), gfx::S_OK);
    ASSERT_EQ(r.restore(&h.device), gfx::S_OK);
    EXPECT_EQ(r.compose(&h.device, 0), gfx::S_OK);
    ASSERT_EQ(h.device.BeginScene(), gfx::S_OK);
    EXPECT_EQ(r.render(&h.device, nullptr), gfx::S_OK);
    ASSERT_EQ(h.device.EndScene(), gfx::S_OK);
    EXPECT_EQ(h.device.Count("DrawIndexedPrimitive"), 1u);
}

TEST(RippleGridFailures, AGridThatCannotBeMadeIsNotDrawnAndIsMadeAtTheNextRestore) {
    // Each of the four device calls that restore makes is refused once, one per pass.
    for (const char* op : {"CreateIndexBuffer", "IndexBufferLock", "CreateVertexBuffer", "VertexBufferLock"}) {
        ripple_test::scratch_root root;
        root.write_program(ripple_test::real_program());
        ripple_test::host_on_recording_device h;
        ripple r;
        ASSERT_EQ(r.init(&h.device), gfx::S_OK);
        h.device.FailNext(op, gfx::ERR_OUTOFVIDEOMEMORY);
        // Restore passes on the device's failure code.
        EXPECT_EQ(r.restore(&h.device), gfx::ERR_OUTOFVIDEOMEMORY) << op;
        // The program exists, so compose succeeds though the grid does not.
        ASSERT_EQ(r.compose(&h.device, 0), gfx::S_OK);
        ASSERT_EQ(h.device.BeginScene(), gfx::S_OK);
        EXPECT_EQ(r.render(&h.device, nullptr), gfx::S_OK) << op;
        // Without a complete grid render draws nothing, but does not fail.
        EXPECT_EQ(h.device.Count("DrawIndexedPrimitive"), 0u) << op;

        // The next restore makes what the failed one did not, and the same scene then draws once.
        ASSERT_EQ(r.restore(&h.device), gfx::S_OK) << op;
        EXPECT_EQ(r.render(&h.device, nullptr), gfx::S_OK) << op;
        ASSERT_EQ(h.device.EndScene(), gfx::S_OK);
        const auto draws = h.device.CallsTo("DrawIndexedPrimitive");
        ASSERT_EQ(draws.size(), 1u) << op;
        EXPECT_EQ(draws[0].result, gfx::S_OK) << op;
        // A buffer made and filled before the failure is kept; only the failed one is made again.
        const bool index_failed = std::string(op).find("Index") != std::string::npos;
        // A refused create or lock counts among the calls: with CreateIndexBuffer refused, for
        // example, two index buffers are asked for and one vertex buffer.
        EXPECT_EQ(h.device.Count("CreateIndexBuffer"), index_failed ? 2u : 1u) << op;
        EXPECT_EQ(h.device.Count("CreateVertexBuffer"), index_failed ? 1u : 2u) << op;
    }
}

}  // namespace
