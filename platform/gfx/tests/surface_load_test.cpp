// Loading one surface into another: format conversion, the colour key, scaling with each
// filter, rectangles, and what is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/memory_device.h"
#include "gfx/recording_device.h"
#include "gfx/surface_load.h"

namespace gfx {
namespace {

// Plain surfaces in system memory. A failed create is recorded without stopping, and whatever s
// holds is returned.
Ref<Surface> MakeSurface(Device& d, UINT w, UINT h, Format f) {
    Ref<Surface> s;
    EXPECT_EQ(d.CreateOffscreenPlainSurface(w, h, f, POOL_SYSTEMMEM, &s), S_OK);
    return s;
}

// Raw pixel values (as many bytes as the format has, little-endian) row by row.
void Put(Surface* s, const std::vector<std::uint32_t>& values) {
    // Only the first `bytes` bytes of each uint32_t are copied, the low-order ones on a
    // little-endian host. For R8G8B8, 0x030201 writes 01 02 03.
    const UINT bytes = BytesPerPixel(s->Desc().format);
    LockedRect l;
    // Locks the whole surface. Rows are stepped by Pitch, which can be wider than width * bytes.
    // values must hold width * height entries.
    ASSERT_EQ(s->LockRect(&l, nullptr, 0), S_OK);
    for (UINT y = 0; y < s->Desc().height; ++y)
        for (UINT x = 0; x < s->Desc().width; ++x)
            std::memcpy(static_cast<std::uint8_t*>(l.pBits) + y * l.Pitch + x * bytes, &values[y * s->Desc().width + x], bytes);
    ASSERT_EQ(s->UnlockRect(), S_OK);
}

std::vector<std::uint32_t> Get(Surface* s) {
    const UINT bytes = BytesPerPixel(s->Desc().format);
    // Zero-filled so the bytes a narrow format does not cover stay 0; an R5G6B5 pixel reads back
    // as 0x0000xxxx.
    std::vector<std::uint32_t> values(s->Desc().width * s->Desc().height, 0);
    LockedRect l;
    EXPECT_EQ(s->LockRect(&l, nullptr, LOCK_READONLY), S_OK);
    for (UINT y = 0; y < s->Desc().height; ++y)
        for (UINT x = 0; x < s->Desc().width; ++x)
            std::memcpy(&values[y * s->Desc().width + x], static_cast<const std::uint8_t*>(l.pBits) + y * l.Pitch + x * bytes, bytes);
    EXPECT_EQ(s->UnlockRect(), S_OK);
    return values;
}

// >> binds tighter than &, so this is (argb >> shift) & 0xFF. Shift 24 gives alpha, 16 red and 8
// green.
int Channel(std::uint32_t argb, int shift) { return static_cast<int>(argb >> shift & 0xFF); }

// One parameter row. `what` becomes the test name through the lambda passed to
// INSTANTIATE_TEST_SUITE_P.
struct Conversion {
    const char* what;
    Format from;
    std::uint32_t source;
    Format to;
    std::uint32_t expected;
};

class SurfaceLoadConversion : public testing::TestWithParam<Conversion> {};

// 1x1 surfaces and null rectangles load the whole surface. A key of 0 keeps colour keying out of
// the conversion.
TEST_P(SurfaceLoadConversion, OnePixelArrivesInTheDestinationFormat) {
    const Conversion& c = GetParam();
    MemoryDevice d;
    auto from = MakeSurface(d, 1, 1, c.from);
    auto to = MakeSurface(d, 1, 1, c.to);
    Put(from, {c.source});
    ASSERT_EQ(LoadSurfaceFromSurface(to, nullptr, from, nullptr, LoadFilter::Default, 0), S_OK);
    // Blue 0x10 in X1R5G5B5 is 10000b; repeating its top bits gives 10000100b = 0x84. For
    // to_r5g6b5, 0x0C >> 3 = 1, 0x1C >> 2 = 7 and 0x08 >> 3 = 1.
    EXPECT_EQ(Get(to)[0], c.expected) << std::hex << Get(to)[0];
}

// 5 bits to 8 repeat the top bits below (all ones stays all ones); 8 bits to 5 keep the top.
INSTANTIATE_TEST_SUITE_P(
    Formats, SurfaceLoadConversion,
    testing::Values(Conversion{"argb_kept", FMT_A8R8G8B8, 0x80123456, FMT_A8R8G8B8, 0x80123456},
                    Conversion{"x_becomes_opaque", FMT_X8R8G8B8, 0x00123456, FMT_A8R8G8B8, 0xFF123456},
                    Conversion{"rgb24", FMT_R8G8B8, 0x030201, FMT_A8R8G8B8, 0xFF030201},
                    Conversion{"r5g6b5_red", FMT_R5G6B5, 0xF800, FMT_A8R8G8B8, 0xFFFF0000},
                    Conversion{"r5g6b5_green", FMT_R5G6B5, 0x07E0, FMT_A8R8G8B8, 0xFF00FF00},
                    Conversion{"a1_clear", FMT_A1R5G5B5, 0x7C00, FMT_A8R8G8B8, 0x00FF0000},
                    Conversion{"a1_set", FMT_A1R5G5B5, 0x801F, FMT_A8R8G8B8, 0xFF0000FF},
                    Conversion{"x1_opaque", FMT_X1R5G5B5, 0x0010, FMT_A8R8G8B8, 0xFF000084},
                    Conversion{"l8_grey", FMT_L8, 0x40, FMT_A8R8G8B8, 0xFF404040},
                    Conversion{"to_a1_half_alpha", FMT_A8R8G8B8, 0x80FF0000, FMT_A1R5G5B5, 0xFC00},
                    Conversion{"to_a1_less_than_half", FMT_A8R8G8B8, 0x7FFF0000, FMT_A1R5G5B5, 0x7C00},
                    Conversion{"to_a1_top_bits", FMT_A8R8G8B8, 0xFF0F1F27, FMT_A1R5G5B5, 0x8000 | 1 << 10 | 3 << 5 | 4},
                    Conversion{"to_x8", FMT_A8R8G8B8, 0x00ABCDEF, FMT_X8R8G8B8, 0xFFABCDEF},
                    Conversion{"to_rgb24", FMT_A8R8G8B8, 0x40ABCDEF, FMT_R8G8B8, 0xABCDEF},
                    Conversion{"to_r5g6b5", FMT_A8R8G8B8, 0xFF0C1C08, FMT_R5G6B5, 1 << 11 | 7 << 5 | 1},
                    Conversion{"to_l8_white", FMT_X8R8G8B8, 0xFFFFFF, FMT_L8, 0xFF}),
    [](const testing::TestParamInfo<Conversion>& p) { return std::string(p.param.what); });

TEST(SurfaceLoad, TheColourKeyMakesExactlyThatColourTransparentBlack) {
    MemoryDevice d;
    auto from = MakeSurface(d, 4, 1, FMT_A8R8G8B8);
    auto to = MakeSurface(d, 4, 1, FMT_A8R8G8B8);
    const std::vector<std::uint32_t> pixels{0xFF000000, 0x00000000, 0xFF010000, 0xFE000000};
    Put(from, pixels);
    // Only 0xFF000000 matches. 0x00000000 is already 0, and 0xFE000000 differs in alpha alone, so
    // it is kept.
    ASSERT_EQ(LoadSurfaceFromSurface(to, nullptr, from, nullptr, LoadFilter::Default, 0xFF000000), S_OK);
    EXPECT_EQ(Get(to), (std::vector<std::uint32_t>{0x00000000, 0x00000000, 0xFF010000, 0xFE000000}));

    // A source without alpha reads as opaque (whatever its unused byte holds), so its black
    // is the key too.
    auto rgb = MakeSurface(d, 4, 1, FMT_X8R8G8B8);
    // 0x12000000 has no alpha to read, so it is opaque black and keyed. 0x00000001 and 0x00FFFFFF
    // come out with alpha 0xFF.
    Put(rgb, {0x00000000, 0x00000001, 0x12000000, 0x00FFFFFF});
    ASSERT_EQ(LoadSurfaceFromSurface(to, nullptr, rgb, nullptr, LoadFilter::Default, 0xFF000000), S_OK);
    EXPECT_EQ(Get(to), (std::vector<std::uint32_t>{0x00000000, 0xFF000001, 0x00000000, 0xFFFFFFFF}));

    // Key 0: nothing is keyed.
    ASSERT_EQ(LoadSurfaceFromSurface(to, nullptr, from, nullptr, LoadFilter::Default, 0), S_OK);
    EXPECT_EQ(Get(to), pixels);
}

// 2 to 6 columns and 2 to 4 rows: each source pixel covers a 3x2 block, hence x < 3 and y < 2 pick
// the source column and row.
TEST(SurfaceLoad, PointEnlargingRepeatsEachPixelOverTheAreaItCovers) {
    MemoryDevice d;
    auto from = MakeSurface(d, 2, 2, FMT_A8R8G8B8);
    auto to = MakeSurface(d, 6, 4, FMT_A8R8G8B8);
    const std::uint32_t a = 0xFF102030, b = 0xFF405060, c = 0xFF708090, e = 0xFFA0B0C0;
    Put(from, {a, b, c, e});
    ASSERT_EQ(LoadSurfaceFromSurface(to, nullptr, from, nullptr, LoadFilter::Point, 0), S_OK);
    const auto got = Get(to);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const std::uint32_t want = y < 2 ? (x < 3 ? a : b) : (x < 3 ? c : e);
            EXPECT_EQ(got[static_cast<size_t>(y * 6 + x)], want) << x << "," << y;
        }
}

// Any weighted average of equal values is that value, so every filter must return it exactly at
// every size, shrinking or growing. Alpha 0xC0 checks that alpha passes through the filter too.
TEST(SurfaceLoad, EveryFilterKeepsAnEvenColourEvenAtAnyScale) {
    MemoryDevice d;
    auto from = MakeSurface(d, 7, 5, FMT_A8R8G8B8);
    Put(from, std::vector<std::uint32_t>(35, 0xC0336699));
    for (const LoadFilter f : {LoadFilter::Point, LoadFilter::Linear, LoadFilter::Triangle, LoadFilter::Default})
        for (const auto& [w, h] : {std::pair<UINT, UINT>{3, 2}, {7, 5}, {16, 11}, {1, 1}}) {
            auto to = MakeSurface(d, w, h, FMT_A8R8G8B8);
            ASSERT_EQ(LoadSurfaceFromSurface(to, nullptr, from, nullptr, f, 0), S_OK);
            for (const std::uint32_t p : Get(to)) ASSERT_EQ(p, 0xC0336699u) << static_cast<int>(f) << " " << w << "x" << h;
        }
}

// i * 0x0B1733 gives each of the 15 pixels different channels, so any mixing between neighbours
// shows.
TEST(SurfaceLoad, TheSameSizeWithAnyFilterIsAnExactCopy) {
    MemoryDevice d;
    auto from = MakeSurface(d, 5, 3, FMT_A8R8G8B8);
    auto to = MakeSurface(d, 5, 3, FMT_A8R8G8B8);
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < 15; ++i) pixels.push_back(0xFF000000u | i * 0x0B1733u);
    Put(from, pixels);
    for (const LoadFilter f : {LoadFilter::None, LoadFilter::Point, LoadFilter::Linear, LoadFilter::Triangle}) {
        ASSERT_EQ(LoadSurfaceFromSurface(to, nullptr, from, nullptr, f, 0), S_OK);
        EXPECT_EQ(Get(to), pixels) << static_cast<int>(f);
    }
}

TEST(SurfaceLoad, ShrinkingAveragesWhatPointSamplingWouldMiss) {
    // Columns alternately black and white, halved: a point sample sees one colour, the
    // default filter the average of both.
    MemoryDevice d;
    auto from = MakeSurface(d, 8, 2, FMT_A8R8G8B8);
    std::vector<std::uint32_t> stripes;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) stripes.push_back(x % 2 ? 0xFFFFFFFF : 0xFF000000);
    Put(from, stripes);
    auto to = MakeSurface(d, 4, 1, FMT_A8R8G8B8);
    ASSERT_EQ(LoadSurfaceFromSurface(to, nullptr, from, nullptr, LoadFilter::Default, 0), S_OK);
    const auto grey = Get(to);
    for (const std::uint32_t p : grey) {
        // Bounds on red rule out a pure black or white result. Red equal to green shows grey, and
        // alpha must stay 0xFF.
        EXPECT_GT(Channel(p, 16), 40) << std::hex << p;
        EXPECT_LT(Channel(p, 16), 215) << std::hex << p;
        EXPECT_EQ(Channel(p, 16), Channel(p, 8));
        EXPECT_EQ(Channel(p, 24), 0xFF);
    }
    // Away from the edges (where the edge column stands in for what lies beyond) each
    // output covers as much black as white.
    EXPECT_NEAR(Channel(grey[1], 16), 127.5, 1);
    EXPECT_NEAR(Channel(grey[2], 16), 127.5, 1);
    ASSERT_EQ(LoadSurfaceFromSurface(to, nullptr, from, nullptr, LoadFilter::Point, 0), S_OK);
    // Point sampling picks one source column per output, so only pure black or white can appear.
    for (const std::uint32_t p : Get(to)) EXPECT_TRUE(p == 0xFFFFFFFF || p == 0xFF000000) << std::hex << p;
}

TEST(SurfaceLoad, LinearEnlargingRunsBetweenTheEdgeColours) {
    MemoryDevice d;
    auto from = MakeSurface(d, 2, 1, FMT_A8R8G8B8);
    Put(from, {0xFF000000, 0xFFFF0000});
    auto to = MakeSurface(d, 8, 1, FMT_A8R8G8B8);
    ASSERT_EQ(LoadSurfaceFromSurface(to, nullptr, from, nullptr, LoadFilter::Linear, 0), S_OK);
    const auto got = Get(to);
    // The outer quarter on each side lies beyond the source pixels' centres: edge colour.
    EXPECT_EQ(got[0], 0xFF000000u);
    EXPECT_EQ(got[1], 0xFF000000u);
    EXPECT_EQ(got[6], 0xFFFF0000u);
    EXPECT_EQ(got[7], 0xFFFF0000u);
    // Between the centres (source x 0.5 at destination 2 .. 5) red rises by equal steps.
    for (int x = 2; x <= 5; ++x) {
        // Destination centre to source position at scale 2/8. x = 2 gives 0.125, about 32 red; x =
        // 5 gives 0.875, about 223. x = 1 would give -0.125, below the first centre, hence the
        // edge colour.
        const double source_x = (x + 0.5) * 2.0 / 8.0 - 0.5;
        EXPECT_NEAR(Channel(got[static_cast<size_t>(x)], 16), 255.0 * source_x, 0.6) << x;
    }
}

TEST(SurfaceLoad, RectanglesPickTheSourcePartAndWhereItGoes) {
    MemoryDevice d;
    auto from = MakeSurface(d, 4, 4, FMT_A8R8G8B8);
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < 16; ++i) pixels.push_back(0xFF000000u | i);
    Put(from, pixels);
    auto to = MakeSurface(d, 6, 6, FMT_A8R8G8B8);
    const std::uint32_t untouched = 0x5A5A5A5A;
    Put(to, std::vector<std::uint32_t>(36, untouched));

    // The 2 x 2 block at (1, 2) of the source, twice as large at (2, 1) of the destination.
    const Rect source{1, 2, 3, 4}, destination{2, 1, 6, 5};
    ASSERT_EQ(LoadSurfaceFromSurface(to, &destination, from, &source, LoadFilter::Point, 0), S_OK);
    const auto got = Get(to);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 2 && y >= 1 && y < 5;
            // Destination (x, y) maps to source column 1 + (x - 2)/2 and row 2 + (y - 1)/2. For
            // (5, 4) that is (2, 3), index 14. There is no x < 6 test because the surface is 6
            // wide.
            const std::uint32_t want = inside ? pixels[static_cast<size_t>((2 + (y - 1) / 2) * 4 + 1 + (x - 2) / 2)] : untouched;
            EXPECT_EQ(got[static_cast<size_t>(y * 6 + x)], want) << x << "," << y;
        }
}

TEST(SurfaceLoad, WithoutAFilterOnlyTheOverlapFromTheTopLeftIsCopied) {
    MemoryDevice d;
    auto from = MakeSurface(d, 3, 2, FMT_A8R8G8B8);
    Put(from, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006});
    auto to = MakeSurface(d, 2, 3, FMT_A8R8G8B8);
    Put(to, std::vector<std::uint32_t>(6, 0x11111111));
    ASSERT_EQ(LoadSurfaceFromSurface(to, nullptr, from, nullptr, LoadFilter::None, 0), S_OK);
    // The overlap of 3x2 and 2x3 is 2x2. Source column 2 is dropped, and destination row 2 keeps
    // its fill.
    EXPECT_EQ(Get(to), (std::vector<std::uint32_t>{0xFF000001, 0xFF000002, 0xFF000004, 0xFF000005, 0x11111111, 0x11111111}));
}

TEST(SurfaceLoad, RefusesWhatItCannotDo) {
    MemoryDevice d;
    auto a = MakeSurface(d, 4, 4, FMT_A8R8G8B8);
    auto b = MakeSurface(d, 4, 4, FMT_A8R8G8B8);
    // `outside` reaches 5 on a 4-wide surface, `empty` has zero width, and `negative` starts at
    // -1.
    const Rect outside{2, 2, 5, 4}, empty{1, 1, 1, 3}, negative{-1, 0, 2, 2};
    EXPECT_EQ(LoadSurfaceFromSurface(nullptr, nullptr, b, nullptr, LoadFilter::Default, 0), ERR_INVALIDCALL);
    EXPECT_EQ(LoadSurfaceFromSurface(a, nullptr, nullptr, nullptr, LoadFilter::Default, 0), ERR_INVALIDCALL);
    // A surface loaded onto itself is refused.
    EXPECT_EQ(LoadSurfaceFromSurface(a, nullptr, a, nullptr, LoadFilter::Default, 0), ERR_INVALIDCALL);
    EXPECT_EQ(LoadSurfaceFromSurface(a, &outside, b, nullptr, LoadFilter::Default, 0), ERR_INVALIDCALL);
    EXPECT_EQ(LoadSurfaceFromSurface(a, nullptr, b, &outside, LoadFilter::Default, 0), ERR_INVALIDCALL);
    EXPECT_EQ(LoadSurfaceFromSurface(a, &empty, b, nullptr, LoadFilter::Default, 0), ERR_INVALIDCALL);
    EXPECT_EQ(LoadSurfaceFromSurface(a, nullptr, b, &negative, LoadFilter::Default, 0), ERR_INVALIDCALL);
    // A filter cast from 9 is refused like the other bad inputs.
    EXPECT_EQ(LoadSurfaceFromSurface(a, nullptr, b, nullptr, static_cast<LoadFilter>(9), 0), ERR_INVALIDCALL);
}

TEST(SurfaceLoad, AFailedLockIsReportedAndLeavesNothingLocked) {
    RecordingDevice d;
    auto from = MakeSurface(d, 2, 2, FMT_A8R8G8B8);
    auto to = MakeSurface(d, 2, 2, FMT_A8R8G8B8);
    Put(from, std::vector<std::uint32_t>(4, 0xFF00FF00));
    Put(to, std::vector<std::uint32_t>(4, 0xFF0000FF));

    // Clears the recorded calls so the unlock count covers only this load.
    d.ClearCalls();
    // The first lock fails, nothing was locked, so no unlock may follow.
    d.FailNext("SurfaceLockRect", E_OUTOFMEMORY);  // the source
    EXPECT_EQ(LoadSurfaceFromSurface(to, nullptr, from, nullptr, LoadFilter::Default, 0), E_OUTOFMEMORY);
    EXPECT_EQ(d.Count("SurfaceUnlockRect"), 0u);

    d.ClearCalls();
    // The source lock succeeds first, so exactly one unlock follows. The destination keeps its
    // blue.
    d.FailNext("SurfaceLockRect", E_FAIL, 1, 1);  // the destination
    EXPECT_EQ(LoadSurfaceFromSurface(to, nullptr, from, nullptr, LoadFilter::Default, 0), E_FAIL);
    EXPECT_EQ(d.Count("SurfaceUnlockRect"), 1u);  // the source's
    EXPECT_EQ(Get(to), std::vector<std::uint32_t>(4, 0xFF0000FF));

    // Both lockable again: the next load goes through.
    ASSERT_EQ(LoadSurfaceFromSurface(to, nullptr, from, nullptr, LoadFilter::Default, 0), S_OK);
    EXPECT_EQ(Get(to), std::vector<std::uint32_t>(4, 0xFF00FF00));
}

}  // namespace
}  // namespace gfx
