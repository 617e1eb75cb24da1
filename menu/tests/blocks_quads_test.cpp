// The flat building blocks on a device in memory: the screen quad's corners from the back
// buffer, the colour quad's vertices and texture pairs, the wave quad's swing at chosen
// ticks, the texture each draws with, and what they do when the device refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "blocks/colour_quad.h"
#include "blocks/screen_quad.h"
#include "blocks/wave_quad.h"
#include "blocks_test_support.h"
#include "menu_test_support.h"

namespace {

using blocks_test::host_on_recording_device;
using blocks_test::read_vertices;

// The quad the colour and wave quads start from, in drawing order.
struct corner {
    float x, y, z;
    gfx::DWORD diffuse;
    float u, v;
};
// The top corners are opaque white and the bottom ones opaque blue. (u, v) runs from (0, 0) top
// left to (1, 1) bottom right. The order is top then bottom of the left side, then top then bottom
// of the right side, the order a two-triangle strip needs.
constexpr corner unit_corners[4] = {
    {-1, 1, 0, 0xFFFFFFFF, 0, 0},
    {-1, -1, 0, 0xFF0000FF, 0, 1},
    {1, 1, 0, 0xFFFFFFFF, 1, 0},
    {1, -1, 0, 0xFF0000FF, 1, 1},
};

// Compares the six members one by one, so a failure names the corner and the field; this works for
// any vertex type with those members.
template <class V>
void expect_corner(const V& got, const corner& want, const std::string& what) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << what;
    EXPECT_EQ(got.diffuse, want.diffuse) << what;
    EXPECT_FLOAT_EQ(got.u, want.u) << what;
    EXPECT_FLOAT_EQ(got.v, want.v) << what;
}

// The label of the texture the last SetTexture(0, ...) before the draw bound.
std::string texture_drawn_with(const gfx::RecordingDevice& device) {
    // Starts as "none" so that a draw with nothing bound at stage 0 reports that. Only calls up to
    // the first draw count.
    std::string bound = "none";
    for (const auto& call : device.Calls()) {
        if (call.op == "SetTexture" && call.args.size() == 2 && call.args[0] == "0") bound = call.args[1];
        if (call.op == "DrawPrimitive") return bound;
    }
    // Reached only when the recording holds no DrawPrimitive at all.
    return "no draw";
}

// --- screen quad -------------------------------------------------------------------------

struct screen_case {
    // The back-buffer size the quad's corners are expected to reach.
    gfx::UINT width, height;
    // The share of the texture holding video, expected as the texture coordinate on the right and
    // bottom edges.
    float view_width, view_height;
};

// Lets gtest print a case readably in failure messages.
void PrintTo(const screen_case& c, std::ostream* out) {
    *out << c.width << " x " << c.height << ", video part " << c.view_width << " x " << c.view_height;
}

class ScreenQuadCorners : public testing::TestWithParam<screen_case> {};

TEST_P(ScreenQuadCorners, CoverTheBackBufferInFanOrderWithTheVideoPartOfTheTexture) {
    const screen_case c = GetParam();
    host_on_recording_device host(c.width, c.height);
    screen_quad quad(nullptr);
    quad._view_width = c.view_width;
    quad._view_height = c.view_height;
    ASSERT_EQ(quad.init(&host.device), gfx::S_OK);
    ASSERT_EQ(quad.restore(&host.device), gfx::S_OK);

    ASSERT_TRUE(quad.vertices);
    // 96 bytes is four vertices of six floats each (x, y, z, rhw, u, v) under this format.
    EXPECT_EQ(quad.vertices->Length(), 96u);
    EXPECT_EQ(quad.vertices->Fvf(), gfx::FVF_XYZRHW | gfx::FVF_TEX1);
    EXPECT_EQ(quad.vertices->Usage(), gfx::USAGE_WRITEONLY);
    EXPECT_EQ(quad.vertices->GetPool(), gfx::POOL_MANAGED);

    const auto got = read_vertices<screen_quad::vertex>(quad.vertices);
    ASSERT_EQ(got.size(), 4u);
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    std::set<std::pair<float, float>> places;
    for (size_t i = 0; i < got.size(); ++i) {
        const auto& v = got[i];
        SCOPED_TRACE("corner " + std::to_string(i));
        // Each vertex sits on one of the back buffer's four corners, in pixels.
        EXPECT_TRUE((v.x == 0 || v.x == w) && (v.y == 0 || v.y == h)) << v.x << ", " << v.y;
        places.insert({v.x, v.y});
        EXPECT_FLOAT_EQ(v.rhw, 0.2f);
        EXPECT_FLOAT_EQ(v.z, v.x == w && v.y == h ? 0.9f : 1.0f);
        // The texture pair goes with the place: (0, 0) top left to (u, v) bottom right.
        EXPECT_FLOAT_EQ(v.u, v.x == w ? c.view_width : 0.0f);
        EXPECT_FLOAT_EQ(v.v, v.y == h ? c.view_height : 0.0f);
        // A fan of a quad goes round it: each corner shares a side with the next.
        const auto& next = got[(i + 1) % 4];
        // Exactly one coordinate is shared with the next vertex, so the two sit along a side and
        // not across the diagonal; for example (0, 0) then (w, 0).
        EXPECT_TRUE((v.x == next.x) != (v.y == next.y)) << "corner " << i << " and the next are not neighbours";
    }
    // A set of four distinct places rules out a corner being repeated while another is missed.
    EXPECT_EQ(places.size(), 4u);
    // Clockwise on the screen (y down), the side the device keeps when culling.
    double twice_area = 0;
    for (size_t i = 0; i < 4; ++i)
        twice_area += double(got[i].x) * double(got[(i + 1) % 4].y) - double(got[(i + 1) % 4].x) * double(got[i].y);
    EXPECT_GT(twice_area, 0.0);
}

// The one-pixel back buffer checks the corners when they are just one unit apart.
INSTANTIATE_TEST_SUITE_P(BackBuffers, ScreenQuadCorners,
                         testing::Values(screen_case{800, 600, 1.0f, 1.0f}, screen_case{640, 480, 0.625f, 0.9375f},
                                         screen_case{1024, 768, 0.3125f, 0.234375f}, screen_case{1, 1, 1.0f, 1.0f}),
                         [](const testing::TestParamInfo<screen_case>& param_info) {
                             // Names take the form 800x600_0. The index keeps the names unique if
                             // two cases share a size.
                             return std::to_string(param_info.param.width) + "x" + std::to_string(param_info.param.height) + "_" +
                                    std::to_string(param_info.index);
                         });

TEST(ScreenQuad, WithAPictureTheTextureRunsToOneAndItsPictureIsDrawn) {
    // The picture is written under the scratch root, where the quad's backslashed path below is
    // looked up.
    menu_test::scratch_root root;
    root.write("pictures/small.ppm", blocks_test::small_picture());
    host_on_recording_device host;
    screen_quad quad("\\tavo\\pictures\\small.ppm");
    // These view fractions are set only to show that a picture overrides them.
    quad._view_width = 0.5f;
    quad._view_height = 0.25f;
    ASSERT_EQ(quad.init(&host.device), gfx::S_OK);
    ASSERT_TRUE(quad.picture);
    ASSERT_EQ(quad.restore(&host.device), gfx::S_OK);
    for (const auto& v : read_vertices<screen_quad::vertex>(quad.vertices)) {
        // With a picture the texture coordinates reach 1 on the right and bottom, not 0.5 and
        // 0.25.
        EXPECT_FLOAT_EQ(v.u, v.x > 0 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(v.v, v.y > 0 ? 1.0f : 0.0f);
    }
    gfx::Ref<gfx::Texture> other;
    ASSERT_EQ(host.device.CreateTexture(4, 4, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &other), gfx::S_OK);
    // An own texture and a given one are both offered, so the test shows the picture wins over
    // either.
    quad._texture = other;
    host.device.ClearCalls();
    ASSERT_EQ(quad.render(&host.device, other), gfx::S_OK);
    EXPECT_EQ(texture_drawn_with(host.device), quad.picture->Label());
    quad._texture = nullptr;
}

TEST(ScreenQuad, WithoutAPictureItDrawsItsOwnTextureElseTheOneItIsGiven) {
    host_on_recording_device host;
    gfx::Ref<gfx::Texture> own, given;
    ASSERT_EQ(host.device.CreateTexture(4, 4, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &own), gfx::S_OK);
    ASSERT_EQ(host.device.CreateTexture(4, 4, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &given), gfx::S_OK);
    screen_quad quad(nullptr);
    ASSERT_EQ(quad.init(&host.device), gfx::S_OK);
    ASSERT_EQ(quad.restore(&host.device), gfx::S_OK);

    host.device.ClearCalls();
    // With no picture and no own texture, the texture passed in is the one bound.
    ASSERT_EQ(quad.render(&host.device, given), gfx::S_OK);
    EXPECT_EQ(texture_drawn_with(host.device), given->Label());
    const auto draws = host.device.CallsTo("DrawPrimitive");
    ASSERT_EQ(draws.size(), 1u);
    // The draw is one fan of two triangles from vertex 0.
    EXPECT_EQ(draws[0].args, (std::vector<std::string>{"PT_TRIANGLEFAN", "0", "2"}));
    // The texture's colour alone, and the state put back afterwards.
    EXPECT_EQ(host.memory().TextureStageValue(0, gfx::TSS_COLOROP), gfx::TOP_MODULATE);
    // After render, stage 0's colour op reads modulate. A select-first-argument was set during the
    // call, so the texture's colour alone was drawn and the state was restored afterwards.
    bool selects = false;
    for (const auto& call : host.device.CallsTo("SetTextureStageState"))
        if (call.args == std::vector<std::string>{"0", "TSS_COLOROP", std::to_string(gfx::TOP_SELECTARG1)}) selects = true;
    EXPECT_TRUE(selects);

    // An own texture, once set, takes precedence over the one passed to render.
    quad._texture = own;
    host.device.ClearCalls();
    ASSERT_EQ(quad.render(&host.device, given), gfx::S_OK);
    EXPECT_EQ(texture_drawn_with(host.device), own->Label());
    quad._texture = nullptr;
}

TEST(ScreenQuad, AMissingPictureFailsInitWithMinusOne) {
    menu_test::scratch_root root;
    host_on_recording_device host;
    screen_quad quad("\\tavo\\pictures\\missing.jpg");
    // The failure is the plain value -1, not a device error code, and no picture is kept.
    EXPECT_EQ(quad.init(&host.device), -1);
    EXPECT_FALSE(quad.picture);
}

TEST(ScreenQuad, NothingIsDrawnFromABufferThatWasNotMade) {
    host_on_recording_device host;
    screen_quad quad(nullptr);
    ASSERT_EQ(quad.init(&host.device), gfx::S_OK);
    // Only the next vertex-buffer creation fails, and restore hands that error straight back.
    host.device.FailNext("CreateVertexBuffer", gfx::ERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(quad.restore(&host.device), gfx::ERR_OUTOFVIDEOMEMORY);
    EXPECT_FALSE(quad.vertices);
    // Render still succeeds with no buffer; it just skips the draw.
    EXPECT_EQ(quad.render(&host.device, nullptr), gfx::S_OK);
    EXPECT_EQ(host.device.Count("DrawPrimitive"), 0u);
}

// --- colour quad -------------------------------------------------------------------------

TEST(ColourQuad, RestorePutsTheFourCornersIntoItsBuffer) {
    host_on_recording_device host;
    colour_quad quad(nullptr);
    ASSERT_EQ(quad.init(&host.device), gfx::S_OK);
    // Init already makes the buffer at its full size; restore is what fills it.
    ASSERT_TRUE(quad.vertices);
    EXPECT_EQ(quad.vertices->Length(), 96u);
    EXPECT_EQ(quad.vertices->Fvf(), gfx::FVF_XYZ | gfx::FVF_DIFFUSE | gfx::FVF_TEX1);
    ASSERT_EQ(quad.restore(&host.device), gfx::S_OK);
    const auto got = read_vertices<colour_quad::vertex>(quad.vertices);
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < 4; ++i) expect_corner(got[i], unit_corners[i], "corner " + std::to_string(i));
}

TEST(ColourQuad, RectangleStretchesTheTexturePairsOnlyWithoutAPicture) {
    menu_test::scratch_root root;
    root.write("pictures/small.ppm", blocks_test::small_picture());
    host_on_recording_device host;

    colour_quad plain(nullptr);
    ASSERT_EQ(plain.init(&host.device), gfx::S_OK);
    // The call sets the far texture coordinates to 2 across and 3 down. Positions and colours keep
    // their unit values, and the new pairs reach the buffer only on restore.
    ASSERT_EQ(plain.rectangle(2.0f, 3.0f), gfx::S_OK);
    ASSERT_EQ(plain.restore(&host.device), gfx::S_OK);
    const float u[4] = {0, 0, 2, 2}, v[4] = {0, 3, 0, 3};
    const auto stretched = read_vertices<colour_quad::vertex>(plain.vertices);
    ASSERT_EQ(stretched.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        corner want = unit_corners[i];
        want.u = u[i];
        want.v = v[i];
        expect_corner(stretched[i], want, "stretched corner " + std::to_string(i));
    }

    colour_quad pictured("\\tavo\\pictures\\small.ppm");
    ASSERT_EQ(pictured.init(&host.device), gfx::S_OK);
    ASSERT_TRUE(pictured.picture);
    // With a picture the same call leaves the unit texture pairs in place.
    ASSERT_EQ(pictured.rectangle(2.0f, 3.0f), gfx::S_OK);
    ASSERT_EQ(pictured.restore(&host.device), gfx::S_OK);
    const auto kept = read_vertices<colour_quad::vertex>(pictured.vertices);
    ASSERT_EQ(kept.size(), 4u);
    for (size_t i = 0; i < 4; ++i) expect_corner(kept[i], unit_corners[i], "pictured corner " + std::to_string(i));
}

TEST(ColourQuad, DrawsAStripWithItsPictureElseTheTextureGiven) {
    menu_test::scratch_root root;
    root.write("pictures/small.ppm", blocks_test::small_picture());
    host_on_recording_device host;
    gfx::Ref<gfx::Texture> given;
    ASSERT_EQ(host.device.CreateTexture(4, 4, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &given), gfx::S_OK);

    colour_quad plain(nullptr), pictured("\\tavo\\pictures\\small.ppm");
    // Both quads go through the same init, restore and render, one with a picture and one without.
    for (colour_quad* quad : {&plain, &pictured}) {
        ASSERT_EQ(quad->init(&host.device), gfx::S_OK);
        ASSERT_EQ(quad->restore(&host.device), gfx::S_OK);
        host.device.ClearCalls();
        ASSERT_EQ(quad->render(&host.device, given), gfx::S_OK);
        const auto draws = host.device.CallsTo("DrawPrimitive");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].args, (std::vector<std::string>{"PT_TRIANGLESTRIP", "0", "2"}));
        // The picture, when there is one, is bound instead of the texture passed in.
        EXPECT_EQ(texture_drawn_with(host.device), quad->picture ? quad->picture->Label() : given->Label());
    }
    EXPECT_TRUE(pictured.picture);
}

TEST(ColourQuad, FailuresOfInitAreReportedAndNothingIsDrawn) {
    menu_test::scratch_root root;
    host_on_recording_device host;
    {
        colour_quad quad(nullptr);
        host.device.FailNext("CreateVertexBuffer");
        // Init reports E_FAIL here, and restore then fails too, having no buffer to fill.
        EXPECT_EQ(quad.init(&host.device), gfx::E_FAIL);
        EXPECT_NE(quad.restore(&host.device), gfx::S_OK);
        host.device.ClearCalls();
        EXPECT_EQ(quad.render(&host.device, nullptr), gfx::S_OK);
        EXPECT_EQ(host.device.Count("DrawPrimitive"), 0u);
    }
    colour_quad missing("\\tavo\\pictures\\missing.png");
    // A picture file that does not exist makes init return -1, as the screen quad does.
    EXPECT_EQ(missing.init(&host.device), -1);
}

TEST(ColourQuad, AFailedLockLeavesTheBufferAsItWas) {
    host_on_recording_device host;
    colour_quad quad(nullptr);
    ASSERT_EQ(quad.init(&host.device), gfx::S_OK);
    ASSERT_EQ(quad.restore(&host.device), gfx::S_OK);
    // The 5 x 7 pairs are held but not yet in the buffer; only a successful restore writes them.
    ASSERT_EQ(quad.rectangle(5.0f, 7.0f), gfx::S_OK);
    host.device.FailNext("VertexBufferLock", gfx::ERR_INVALIDCALL);
    // Restore returns the lock's error, and the buffer keeps the unit corners rather than the 5 x
    // 7 pairs.
    EXPECT_EQ(quad.restore(&host.device), gfx::ERR_INVALIDCALL);
    const auto got = read_vertices<colour_quad::vertex>(quad.vertices);
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < 4; ++i) expect_corner(got[i], unit_corners[i], "corner " + std::to_string(i));
}

// --- wave quad ---------------------------------------------------------------------------

// The colour of a swung corner: blue with `level` of grey in red and green.
gfx::DWORD blue_with_grey(double level) {
    // The level, in 0 to 1, is scaled to 255 and truncated. Level 0.5 gives 127, so the colour is
    // 0xFF7F7FFF.
    const auto grey = static_cast<gfx::DWORD>(level * 255.0);
    return 0xFF000000u | grey << 16 | grey << 8 | 0xFFu;
}

class WaveQuadSwing : public testing::TestWithParam<int> {};

TEST_P(WaveQuadSwing, TheFirstAndLastCornersFollowTheTicksSinceInit) {
    const int elapsed_ms = GetParam();
    host_on_recording_device host;
    host.host.advance(3.5);  // a start that is not at tick 0
    wave_quad quad;
    ASSERT_EQ(quad.init(&host.device), gfx::S_OK);
    host.host.advance(elapsed_ms / 1000.0);
    ASSERT_EQ(quad.restore(&host.device), gfx::S_OK);

    // The ticks from now back to the start, counted modulo 2^32, in units of two seconds.
    const std::uint64_t start = std::llround(3.5 * 1000.0);
    const std::uint64_t now = std::llround(host.host.time() * 1000.0);
    // Times are in whole milliseconds; the start at 3.5 s is tick 3500.
    ASSERT_EQ(now - start, static_cast<std::uint64_t>(elapsed_ms));
    // The ticks from now back to the start, taken unsigned, wrap modulo 2^32: 1234 ms elapsed
    // gives 2^32 − 1234. Zero stays 0 rather than becoming 2^32.
    const std::uint64_t back = elapsed_ms == 0 ? 0 : (std::uint64_t{1} << 32) - (now - start);
    // Dividing the ticks by 2000 gives the angle tau in radians.
    const double tau = static_cast<double>(back) / 2000.0;
    const double c = std::cos(tau), s = std::sin(tau);

    const auto got = read_vertices<wave_quad::vertex>(quad.vertices);
    ASSERT_EQ(got.size(), 4u);
    // With 0 ms elapsed, c = 1 and s = 0, so this is (−1, 1, 0) at grey 1, opaque white: the unit
    // quad's first corner unchanged.
    expect_corner(got[0], {float(-c), float(c), float(s), blue_with_grey((c + 1) / 2), 0, 0}, "first corner");
    expect_corner(got[1], unit_corners[1], "second corner");
    expect_corner(got[2], unit_corners[2], "third corner");
    // The last corner mirrors the first through the centre. At 0 ms it is (1, −1, 0) at grey 0,
    // plain blue, as in the unit quad.
    expect_corner(got[3], {float(c), float(-c), float(-s), blue_with_grey((1 - c) / 2), 1, 1}, "last corner");
}

// The values run from no time at all to about 52 minutes, which pushes tau far past a single turn.
INSTANTIATE_TEST_SUITE_P(Ticks, WaveQuadSwing, testing::Values(0, 1, 1234, 60000, 3141593));

TEST(WaveQuad, RectangleStretchesTheTexturePairs) {
    host_on_recording_device host;
    wave_quad quad;
    ASSERT_EQ(quad.init(&host.device), gfx::S_OK);
    ASSERT_EQ(quad.rectangle(0.5f, 4.0f), gfx::S_OK);
    ASSERT_EQ(quad.restore(&host.device), gfx::S_OK);
    const auto got = read_vertices<wave_quad::vertex>(quad.vertices);
    ASSERT_EQ(got.size(), 4u);
    // The far texture coordinates become 0.5 across and 4 down.
    const float u[4] = {0, 0, 0.5f, 0.5f}, v[4] = {0, 4, 0, 4};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(got[i].u, u[i]) << i;
        EXPECT_FLOAT_EQ(got[i].v, v[i]) << i;
    }
}

TEST(WaveQuad, DrawsWithTheTextureGivenBlendingItsAlphaThenUnbindsIt) {
    host_on_recording_device host;
    gfx::Ref<gfx::Texture> given;
    ASSERT_EQ(host.device.CreateTexture(4, 4, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &given), gfx::S_OK);
    wave_quad quad;
    ASSERT_EQ(quad.init(&host.device), gfx::S_OK);
    ASSERT_EQ(quad.restore(&host.device), gfx::S_OK);
    host.device.ClearCalls();
    ASSERT_EQ(quad.render(&host.device, given), gfx::S_OK);

    const auto& calls = host.device.Calls();
    std::vector<std::string> textures;
    std::vector<std::vector<std::string>> stages;
    bool drawn = false;
    for (const auto& call : calls) {
        if (call.op == "DrawPrimitive") {
            EXPECT_EQ(call.args, (std::vector<std::string>{"PT_TRIANGLESTRIP", "0", "2"}));
            drawn = true;
        }
        // Keeps the first stage-0 texture bound before the draw and every one bound after it. So
        // entry 0 is the texture drawn with, and entry 1 is the first rebinding.
        if (call.op == "SetTexture" && call.args[0] == "0" && (drawn || textures.empty())) textures.push_back(call.args[1]);
        // Only the stage states set before the draw, the ones in force when it happened.
        if (call.op == "SetTextureStageState" && !drawn) stages.push_back(call.args);
    }
    ASSERT_TRUE(drawn);
    ASSERT_GE(textures.size(), 2u);
    EXPECT_EQ(textures[0], given->Label());
    // After the draw, stage 0 is unbound, which the recording writes as "null".
    EXPECT_EQ(textures[1], "null");
    const auto has = [&](const char* type, gfx::DWORD value) {
        for (const auto& args : stages)
            if (args == std::vector<std::string>{"0", type, std::to_string(value)}) return true;
        return false;
    };
    // The colour comes from the texture alone, and the alpha is the texture's alpha times the
    // vertex diffuse alpha.
    EXPECT_TRUE(has("TSS_COLOROP", gfx::TOP_SELECTARG1));
    EXPECT_TRUE(has("TSS_COLORARG1", gfx::TA_TEXTURE));
    EXPECT_TRUE(has("TSS_ALPHAOP", gfx::TOP_MODULATE));
    EXPECT_TRUE(has("TSS_ALPHAARG1", gfx::TA_TEXTURE));
    EXPECT_TRUE(has("TSS_ALPHAARG2", gfx::TA_DIFFUSE));
}

TEST(WaveQuad, WithoutABufferItNeitherFillsNorDraws) {
    host_on_recording_device host;
    wave_quad quad;
    host.device.FailNext("CreateVertexBuffer");
    EXPECT_EQ(quad.init(&host.device), gfx::E_FAIL);
    // Restore returns E_FAIL when no buffer exists.
    EXPECT_EQ(quad.restore(&host.device), gfx::E_FAIL);
    EXPECT_EQ(quad.render(&host.device, nullptr), gfx::S_OK);
    // No lock is even attempted.
    EXPECT_EQ(host.device.Count("VertexBufferLock"), 0u);
    EXPECT_EQ(host.device.Count("DrawPrimitive"), 0u);
}

}  // namespace
