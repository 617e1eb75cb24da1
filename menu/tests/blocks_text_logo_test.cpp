// The text logo: the word kept within its buffer, the solid made of it (closed, facing
// outwards, 0.4 deep, holes kept), its place and timeline, its light, and its drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "blocks/bounded_copy.h"
#include "blocks/screen_quad.h"
#include "blocks/text_logo.h"
#include "blocks_test_support.h"

namespace {

using blocks_test::host_on_recording_device;

// --- the word ----------------------------------------------------------------------------

struct copy_case {
    const char* name;
    std::string text;
    // When set, a null pointer is passed instead of the text.
    bool null;
    // The buffer size in bytes, including the terminator.
    size_t capacity;
    // The bytes expected in the buffer; their length is also the returned count.
    std::string kept;
};

void PrintTo(const copy_case& c, std::ostream* out) { *out << c.name; }

class BoundedCopy : public testing::TestWithParam<copy_case> {};

TEST_P(BoundedCopy, KeepsWhatFitsAtWholeCharactersAndNeverWritesPastTheEnd) {
    const copy_case& c = GetParam();
    // Sixteen '#' bytes past the capacity reveal any write beyond it.
    constexpr size_t guard = 16;
    std::vector<char> buffer(c.capacity + guard, '#');
    const size_t kept = blocks::copy_bounded(buffer.data(), c.capacity, c.null ? nullptr : c.text.c_str());
    EXPECT_EQ(kept, c.kept.size());
    // With capacity 0 nothing is written, not even a terminator, so the contents can only be read
    // when capacity is above 0.
    if (c.capacity > 0) {
        EXPECT_EQ(std::string(buffer.data()), c.kept);
    }
    for (size_t i = c.capacity; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], '#') << "byte " << i << " past the buffer";
}

// Capacity 8 keeps at most 7 bytes plus the terminator, so a 7-byte word fits whole and an 8-byte
// one loses its last byte. Capacity 1 has room only for the terminator.
INSTANTIATE_TEST_SUITE_P(
    Words, BoundedCopy,
    testing::Values(copy_case{"null", "", true, 8, ""}, copy_case{"empty", "", false, 8, ""},
                    copy_case{"short", "Tavo", false, 8, "Tavo"}, copy_case{"exactly_full", "Anabar2", false, 8, "Anabar2"},
                    copy_case{"one_too_long", "Anabar20", false, 8, "Anabar2"},
                    copy_case{"much_too_long", std::string(1000, 'x'), false, 8, "xxxxxxx"},
                    // "é" is two bytes and "€" three: a character that does not fit whole is left out.
                    copy_case{"two_byte_cut", "Tavo\xC3\xA9\xC3\xA9", false, 8, "Tavo\xC3\xA9"},
                    copy_case{"three_byte_cut", "Tav\xE2\x82\xAC\xE2\x82\xAC", false, 8, "Tav\xE2\x82\xAC"},
                    copy_case{"no_room", "Tavo", false, 1, ""}, copy_case{"no_buffer", "Tavo", false, 0, ""}),
    [](const testing::TestParamInfo<copy_case>& param_info) { return std::string(param_info.param.name); });

TEST(TextLogoWord, NullGivesTheDefaultAndALongWordIsCutToTheBuffer) {
    EXPECT_STREQ(text_logo(nullptr).word(), "Anabar");
    EXPECT_STREQ(text_logo("multimedia").word(), "multimedia");
    EXPECT_STREQ(text_logo("").word(), "");
    const std::string long_word(1000, 'M');
    const text_logo cut(long_word.c_str());
    // A long word is cut to word_capacity − 1 bytes, leaving the last byte for the terminator.
    EXPECT_EQ(std::strlen(cut.word()), text_logo::word_capacity - 1);
    EXPECT_EQ(std::string(cut.word()), long_word.substr(0, text_logo::word_capacity - 1));
}

// --- placement and timeline --------------------------------------------------------------

TEST(TextLogo, StandsSmallAboveTheMiddleWithAHiddenScreenQuadAndAnEightSecondTimeline) {
    text_logo logo("Tavo");
    EXPECT_EQ(logo._count, 1);
    EXPECT_NE(dynamic_cast<screen_quad*>(logo._scenes[0]), nullptr);
    // The screen quad sits in slot 0 and is counted, but flag 1 skips it.
    EXPECT_EQ(logo._skip[0], 1);
    for (int i = 1; i < dxscene::slots; ++i) EXPECT_EQ(logo._scenes[i], nullptr) << i;
    EXPECT_DOUBLE_EQ(logo._duration, 8.0);
    EXPECT_EQ(logo._repeat, 0);
    // Half size first, then moved to (−0.8, 1.5, −2.5).
    const gfx::Matrix want =
        gfx::MatrixMultiply(gfx::MatrixScaling(0.5f, 0.5f, 0.5f), gfx::MatrixTranslation(-0.8f, 1.5f, -2.5f));
    blocks_test::expect_matrix_near(logo.local_transform(), want, 1e-6f, "local transform");
}

// --- the solid ---------------------------------------------------------------------------

using point = std::array<float, 3>;
// Returns the coordinates as an array, so points can be compared and used as map keys.
point position(const host::mesh_data& d, std::uint32_t index) {
    const auto& p = d.vertices[index].position;
    return {p.x, p.y, p.z};
}
point minus(const point& a, const point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
point cross(const point& a, const point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Sums in double to keep rounding out of the sign and volume checks.
double dot(const point& a, const point& b) {
    return double(a[0]) * double(b[0]) + double(a[1]) * double(b[1]) + double(a[2]) * double(b[2]);
}

// The solid of `word` as the logo makes it on a device in memory.
host::mesh_data solid_of(const char* word) {
    host_on_recording_device host;
    text_logo logo(word);
    EXPECT_EQ(logo.init(&host.device), gfx::S_OK) << word;
    // The function returns the shape by value, so the copy outlives the device and the logo made
    // here.
    return logo.shape;
}

class TextLogoSolid : public testing::TestWithParam<const char*> {};

TEST_P(TextLogoSolid, IsClosedFacesOutwardsAndIsPointFourDeep) {
    const host::mesh_data shape = solid_of(GetParam());
    ASSERT_FALSE(shape.empty());
    ASSERT_EQ(shape.indices.size() % 3, 0u);

    // Closed and consistently wound: every side of a triangle, between two places, is met
    // once in each direction (vertices are split where normals differ, so places count).
    std::map<std::tuple<point, point>, int> sides;
    // These bounds start far outside any coordinate, so the first vertex sets them.
    float low_z = 1e9f, high_z = -1e9f;
    double volume = 0;
    for (size_t t = 0; t < shape.face_count(); ++t) {
        const point p[3] = {position(shape, shape.indices[3 * t]), position(shape, shape.indices[3 * t + 1]),
                            position(shape, shape.indices[3 * t + 2])};
        for (int k = 0; k < 3; ++k) {
            // Sides are keyed by direction, so a side and its reverse are separate entries.
            ++sides[{p[k], p[(k + 1) % 3]}];
            low_z = std::min(low_z, p[k][2]);
            high_z = std::max(high_z, p[k][2]);
        }
        // Each corner's normal leans the way the triangle faces.
        const point facing = cross(minus(p[1], p[0]), minus(p[2], p[0]));
        for (int k = 0; k < 3; ++k) {
            const auto& n = shape.vertices[shape.indices[3 * t + k]].normal;
            // Triangles of near-zero area are skipped, since their facing has no usable direction.
            if (dot(facing, facing) > 1e-14) {
                EXPECT_GT(dot(facing, {n.x, n.y, n.z}), 0.0) << "triangle " << t;
            }
        }
        // This adds the signed volume of the tetrahedron from the origin to the triangle. Over a
        // closed surface these add up to the enclosed volume, positive when the triangles are
        // wound outwards.
        volume += dot(p[0], cross(p[1], p[2])) / 6.0;
    }
    int open = 0;
    for (const auto& [side, count] : sides) {
        const auto back = sides.find({std::get<1>(side), std::get<0>(side)});
        // A side counts as open if it occurs more than once in one direction or lacks exactly one
        // reverse.
        if (count != 1 || back == sides.end() || back->second != 1) ++open;
    }
    EXPECT_EQ(open, 0) << "sides not shared by exactly two oppositely wound triangles";
    // Facing outwards: the enclosed volume counts positive.
    EXPECT_GT(volume, 0.0);
    EXPECT_FLOAT_EQ(low_z, 0.0f);
    // The solid runs from z = 0 at the front to z = 0.4 at the back.
    EXPECT_FLOAT_EQ(high_z, 0.4f);
}

// A single letter with a hole checks that holes are kept open.
INSTANTIATE_TEST_SUITE_P(Words, TextLogoSolid, testing::Values("o", "Tavo", "Anabar"));

// Whether a front triangle (at z = 0) covers (x, y).
bool front_covers(const host::mesh_data& shape, float x, float y) {
    for (size_t t = 0; t < shape.face_count(); ++t) {
        const point a = position(shape, shape.indices[3 * t]), b = position(shape, shape.indices[3 * t + 1]),
                    c = position(shape, shape.indices[3 * t + 2]);
        // Only triangles lying wholly in z = 0 count, the front face.
        if (a[2] != 0 || b[2] != 0 || c[2] != 0) continue;
        // The sign of the 2D cross product tells which side of the line through p and q the point
        // (x, y) falls on.
        const auto side = [&](const point& p, const point& q) { return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]); };
        const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
        // When all three signs agree in either winding, the point is inside the triangle or on its
        // edge.
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
    }
    return false;
}

TEST(TextLogoSolidHole, TheHoleOfOStaysOpen) {
    const host::mesh_data shape = solid_of("o");
    ASSERT_FALSE(shape.empty());
    float low_x = 1e9f, high_x = -1e9f, low_y = 1e9f, high_y = -1e9f;
    for (const auto& v : shape.vertices) {
        low_x = std::min(low_x, v.position.x), high_x = std::max(high_x, v.position.x);
        low_y = std::min(low_y, v.position.y), high_y = std::max(high_y, v.position.y);
    }
    // The centre of the letter's bounding box, expected to fall inside its hole.
    const float middle_x = (low_x + high_x) / 2, middle_y = (low_y + high_y) / 2;
    EXPECT_FALSE(front_covers(shape, middle_x, middle_y)) << "the hole is filled";
    // The ring round it is filled: somewhere between the left edge and the middle.
    bool ring = false;
    // Tries 19 points, 1/20 of the way apart, from the left edge to the centre; any covered point
    // shows the ring is filled.
    for (int k = 1; k < 20 && !ring; ++k) ring = front_covers(shape, low_x + (middle_x - low_x) * k / 20.0f, middle_y);
    EXPECT_TRUE(ring);
}

TEST(TextLogoSolidLong, AnOverLongWordIsMadeOfWhatWasKept) {
    std::string long_word;
    while (long_word.size() < 400) long_word += "tavo ";
    host_on_recording_device host;
    text_logo logo(long_word.c_str());
    ASSERT_EQ(logo.init(&host.device), gfx::S_OK);
    ASSERT_FALSE(logo.shape.empty());
    // Its width is that of the kept text: as wide as the same text made by itself.
    const host::mesh_data kept = solid_of(long_word.substr(0, text_logo::word_capacity - 1).c_str());
    float logo_x = -1e9f, kept_x = -1e9f;
    for (const auto& v : logo.shape.vertices) logo_x = std::max(logo_x, v.position.x);
    for (const auto& v : kept.vertices) kept_x = std::max(kept_x, v.position.x);
    EXPECT_FLOAT_EQ(logo_x, kept_x);
    // Equal width and equal vertex count show the mesh came from the kept prefix alone.
    EXPECT_EQ(logo.shape.vertex_count(), kept.vertex_count());
    host.device.ClearCalls();
    EXPECT_EQ(logo.render(&host.device, nullptr), gfx::S_OK);
    EXPECT_EQ(host.device.Count("DrawIndexedPrimitive"), 1u);
}

// --- light and drawing -------------------------------------------------------------------

TEST(TextLogo, RestoreLightsItInTheSharedColour) {
    host_on_recording_device host;
    text_logo logo("Tavo");
    // The light colour is shared by all logos, so it is saved and put back after restore. That
    // lets other tests see it as before.
    const gfx::ColorValue before = text_logo::light_color();
    text_logo::set_light_color({0.5f, 1.0f, 0.25f, 1.0f});
    EXPECT_EQ(logo.restore(&host.device), gfx::S_OK);
    text_logo::set_light_color(before);

    const gfx::Light* light = host.memory().LightValue(0);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->Type, gfx::LIGHT_DIRECTIONAL);
    // The light points down and forward, along (0, −0.5, 1).
    EXPECT_EQ(light->Direction, (gfx::Vector3{0.0f, -0.5f, 1.0f}));
    EXPECT_EQ(light->Diffuse, (gfx::ColorValue{0.5f, 1.0f, 0.25f, 1.0f}));
    const auto near = [](const gfx::ColorValue& got, const gfx::ColorValue& want, const char* what) {
        EXPECT_NEAR(got.r, want.r, 1e-6) << what;
        EXPECT_NEAR(got.g, want.g, 1e-6) << what;
        EXPECT_NEAR(got.b, want.b, 1e-6) << what;
        EXPECT_NEAR(got.a, want.a, 1e-6) << what;
    };
    // Ambient is 0.4 of the set colour and specular 0.6 in every channel; red 0.5 gives 0.2 and
    // 0.3.
    near(light->Ambient, {0.2f, 0.4f, 0.1f, 0.4f}, "ambient");
    near(light->Specular, {0.3f, 0.6f, 0.15f, 0.6f}, "specular");
    EXPECT_TRUE(host.memory().LightEnabled(0));
    // Normals are renormalised and specular is on, so that highlights show.
    EXPECT_EQ(host.memory().RenderStateValue(gfx::RS_NORMALIZENORMALS), 1u);
    EXPECT_EQ(host.memory().RenderStateValue(gfx::RS_SPECULARENABLE), 1u);
}

TEST(TextLogo, TheSharedColourIsBlackUntilSet) {
    // No test leaves it set; a logo lit before any set shines black.
    EXPECT_EQ(text_logo::light_color(), (gfx::ColorValue{}));
}

TEST(TextLogo, RenderDrawsTheWordUntexturedAndPutsTheStateBack) {
    host_on_recording_device host;
    gfx::Ref<gfx::Texture> given;
    ASSERT_EQ(host.device.CreateTexture(4, 4, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &given), gfx::S_OK);
    // A texture is bound before render to check that render puts it back.
    ASSERT_EQ(host.device.SetTexture(0, given), gfx::S_OK);
    text_logo logo("Tavo");
    ASSERT_EQ(logo.init(&host.device), gfx::S_OK);
    host.device.ClearCalls();
    ASSERT_EQ(logo.render(&host.device, given), gfx::S_OK);

    const auto draws = host.device.CallsTo("DrawIndexedPrimitive");
    ASSERT_EQ(draws.size(), 1u);
    // The last argument is the triangle count, which matches the shape's face count.
    EXPECT_EQ(draws[0].args.back(), std::to_string(logo.shape.face_count()));
    std::string texture_at_draw = "unset";
    for (const auto& call : host.device.Calls()) {
        // Only calls before the draw decide the texture it used.
        if (call.op == "DrawIndexedPrimitive") break;
        if (call.op == "SetTexture" && call.args[0] == "0") texture_at_draw = call.args[1];
    }
    // Stage 0 is unbound for the draw, so the word is drawn without texture.
    EXPECT_EQ(texture_at_draw, "null");
    EXPECT_EQ(host.memory().TextureAt(0), given.Get()) << "the caller's texture is put back";
    // The hidden screen quad is not drawn.
    EXPECT_EQ(host.device.Count("DrawPrimitive"), 0u);
}

TEST(TextLogo, AnEmptyWordDrawsNothing) {
    host_on_recording_device host;
    text_logo logo("");
    ASSERT_EQ(logo.init(&host.device), gfx::S_OK);
    // An empty word gives an empty shape, so render has nothing to draw.
    EXPECT_TRUE(logo.shape.empty());
    host.device.ClearCalls();
    EXPECT_EQ(logo.render(&host.device, nullptr), gfx::S_OK);
    EXPECT_EQ(host.device.Count("DrawIndexedPrimitive"), 0u);
}

TEST(TextLogo, FailuresOfInitAreReturnedAndNothingIsDrawn) {
    host_on_recording_device host;
    text_logo logo("Tavo");
    host.device.FailNext("CreateVertexBuffer", gfx::ERR_OUTOFVIDEOMEMORY);
    // A failed vertex-buffer creation makes init fail, and render then draws nothing.
    EXPECT_TRUE(gfx::Failed(logo.init(&host.device)));
    host.device.ClearCalls();
    EXPECT_EQ(logo.render(&host.device, nullptr), gfx::S_OK);
    EXPECT_EQ(host.device.Count("DrawIndexedPrimitive"), 0u);

    // A mesh made on another device is not drawn here.
    gfx::RecordingDevice other;
    // The other device is put in a scene, as the host's device is, before init runs on it.
    ASSERT_EQ(other.BeginScene(), gfx::S_OK);
    ASSERT_EQ(logo.init(&other), gfx::S_OK);
    // The mesh now belongs to the other device: render on the host's device skips it, while render
    // on the other draws it once.
    EXPECT_EQ(logo.render(&host.device, nullptr), gfx::S_OK);
    EXPECT_EQ(host.device.Count("DrawIndexedPrimitive"), 0u);
    EXPECT_EQ(logo.render(&other, nullptr), gfx::S_OK);
    EXPECT_EQ(other.Count("DrawIndexedPrimitive"), 1u);
    // The other device was declared after the logo and is destroyed before it, so the mesh is
    // released here first to keep it from outliving its device.
    logo.mesh.release();
}

}  // namespace
