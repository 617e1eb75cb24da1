// What the passes draw, read back from the OpenGL device: the wet-areas image and the
// screen, with drops and splashes the test places itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "demo_fixture.h"
#include "plink_gl_fixture.h"
#include "plink_menu.h"

namespace plink::testing {
namespace {

namespace cmd = plink_commands;

constexpr std::uint32_t ClearBlue = 0x0000FF;  // the surface passes clear the screen to blue
constexpr double Pi = std::numbers::pi;

struct Pixel {
    int x, y;
};

std::vector<Pixel> Where(const Image& image, auto&& predicate) {
    std::vector<Pixel> found;
    for (gfx::UINT y = 0; y < image.height; ++y)
        for (gfx::UINT x = 0; x < image.width; ++x)
            if (predicate(image.At(x, y))) found.push_back({static_cast<int>(x), static_cast<int>(y)});
    return found;
}

std::vector<Pixel> Lit(const Image& image) {
    return Where(image, [](std::uint32_t c) { return Rgb(c) != 0; });
}

std::vector<Pixel> Changed(const Image& a, const Image& b) {
    std::vector<Pixel> found;
    for (gfx::UINT y = 0; y < a.height; ++y)
        for (gfx::UINT x = 0; x < a.width; ++x)
            if (Rgb(a.At(x, y)) != Rgb(b.At(x, y))) found.push_back({static_cast<int>(x), static_cast<int>(y)});
    return found;
}

// Distance between two coordinates of a wrapping axis of length n.
double WrapDistance(double a, double b, double n) {
    const double d = std::fmod(std::abs(a - b), n);
    return std::min(d, n - d);
}

// The surface point (u, v) under a screen pixel's centre, the inverse of QuadOnScreen.
std::pair<double, double> SurfaceUnder(const Pixel& p) {
    const ScreenPoint origin = QuadOnScreen(0, 0), one = QuadOnScreen(1, 1);
    return {(p.x + 0.5 - origin.x) / (one.x - origin.x), (p.y + 0.5 - origin.y) / (one.y - origin.y)};
}

// A drop's block, as the maps place it: the first texel of the 2 x 2 block and the
// centre of the drop, in texels.
struct Block {
    int ix, iy;
    double cx, cy;
};
Block BlockOf(const TestDrop& d, int n) {
    const auto axis = [n](double x, int& index, double& centre) {
        double xp = x - 0.5 / n;
        if (xp < 0) xp = xp - std::trunc(xp) + 1;
        index = static_cast<int>(std::floor(n * xp));
        centre = n * xp + 0.5;
    };
    Block b{};
    axis(d.x, b.ix, b.cx);
    axis(d.y, b.iy, b.cy);
    return b;
}

// Whether a point (in texels) lies over the block, widened by `margin` texels; wraps.
bool OverBlock(const Block& b, double tx, double ty, int n, double margin) {
    return WrapDistance(tx, b.ix + 1.0, n) <= 1.0 + margin && WrapDistance(ty, b.iy + 1.0, n) <= 1.0 + margin;
}

unsigned MapSizeCommand(int n) { return n == 8 ? cmd::MapSize8 : n == 16 ? cmd::MapSize16 : cmd::MapSize32; }

class PlinkPixels : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSplashPicture();
        demo = std::make_unique<GlDemo>();
        ASSERT_EQ(demo->Created(), gfx::S_OK);
    }
    void TearDown() override { demo.reset(); }

    DemoDirectory dir;
    std::unique_ptr<GlDemo> demo;
};

// The drop is drawn into the wet-areas image as its footprint (its picture, here a disc,
// laid along its way: narrower than its size across, about its size long, one texel at
// size 1) and onto the surface as a lens; both stay over its 2 x 2 block.
// Map sizes 8, 16 and 32 (TScale 4, 8, 16) each put the drop where its texels are.
TEST_F(PlinkPixels, ADropChangesThePixelsOverItsBlockAndNowhereElse) {
    struct Case {
        int n;
        TestDrop drop;
    };
    const Case cases[] = {
        {32, {0, (9 + 0.2 + 0.5) / 32, (20 + 0.7 + 0.5) / 32, Pi / 2, 1.0}},
        {32, {3, 0.6, 0.3, 2.0, 0.8}},
        {32, {1, 0.25 / 32, 0.5, Pi, 1.0}},  // just below 0.5 / N: the block wraps to the far edge
        {16, {1, 0.625, 0.375, Pi, 1.0}},
        {8, {2, 0.4, 0.7, 0.5, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "N = " << c.n << ", drop at " << c.drop.x << ", " << c.drop.y);
        demo->Command(MapSizeCommand(c.n));
        demo->ShowDrops({});
        demo->Frames(1);
        const Image dry = demo->Screen();
        demo->ShowDrops({c.drop});
        demo->Frames(1);
        const Image wet = demo->WetAreas();
        const Image screen = demo->Screen();

        const Block b = BlockOf(c.drop, c.n);
        const double texel = 256.0 / c.n;  // target pixels per texel
        const double radius = 0.5 * c.drop.size * texel;
        const std::vector<Pixel> lit = Lit(wet);
        const double area = Pi * radius * radius;
        // The drop picture's pixels (16 across the drop here) make the rim ragged.
        const double edge = 1.0 + radius / 8.0;
        EXPECT_GT(static_cast<double>(lit.size()), 0.6 * area) << Keep(wet, "drop-wet");
        EXPECT_LT(static_cast<double>(lit.size()), 1.3 * area) << Keep(wet, "drop-wet");
        double sx = 0, sy = 0;
        int far = 0, offBlock = 0;
        for (const Pixel& p : lit) {
            const double tx = (p.x + 0.5) / texel, ty = (p.y + 0.5) / texel;
            const double dx = WrapDistance(tx, b.cx, c.n) * texel, dy = WrapDistance(ty, b.cy, c.n) * texel;
            far += std::hypot(dx, dy) > radius + edge;
            offBlock += !OverBlock(b, tx, ty, c.n, 0.0);
            // Offsets from the centre, unwrapped to the side nearest to it.
            sx += std::remainder(tx - b.cx, c.n) * texel;
            sy += std::remainder(ty - b.cy, c.n) * texel;
        }
        EXPECT_EQ(far, 0) << "footprint pixels away from the drop: " << Keep(wet, "drop-wet");
        EXPECT_EQ(offBlock, 0);
        if (!lit.empty()) {
            EXPECT_NEAR(sx / static_cast<double>(lit.size()), 0.0, 1.0) << "footprint centred on the drop";
            EXPECT_NEAR(sy / static_cast<double>(lit.size()), 0.0, 1.0) << "footprint centred on the drop";
        }
        for (const Pixel& p : lit) EXPECT_EQ(Rgb(wet.At(p.x, p.y)), 0xFFFFFFu) << "footprints are written whole";

        // On the screen: the lens (and the wet surface under it), over the block only.
        const std::vector<Pixel> changed = Changed(dry, screen);
        const double lensRadius = std::abs(QuadOnScreen(c.drop.size * 0.5 / c.n, 0).x - QuadOnScreen(0, 0).x);
        EXPECT_GT(static_cast<double>(changed.size()), 0.5 * Pi * lensRadius * lensRadius) << Keep(screen, "drop-screen");
        int outside = 0;
        const double margin = 1.5 / (2.0 * lensRadius / c.drop.size);  // 1.5 pixels, in texels
        for (const Pixel& p : changed) {
            const auto [u, v] = SurfaceUnder(p);
            outside += !OverBlock(b, u * c.n, v * c.n, c.n, margin);
        }
        EXPECT_EQ(outside, 0) << "screen pixels changed away from the drop: " << Keep(screen, "drop-screen");
    }
}

// A wet pass without drops or splash only fades: every pixel becomes its previous value
// times the animation's fade factor, 250/255 for a Shower and 1 for Splatch.
TEST_F(PlinkPixels, AWetPassWithoutDropsMultipliesTheImageByTheFadeFactor) {
    struct Case {
        unsigned animation;
        double factor;
    };
    for (const Case& c : {Case{cmd::Shower, 250.0 / 255.0}, Case{cmd::Splatch, 1.0}}) {
        SCOPED_TRACE(c.animation);
        demo->Command(c.animation);
        demo->Command(cmd::MapSize32);  // a restore: the next pass starts from a clear image
        demo->ShowDrops({{0, 0.3, 0.3, 0, 1.0}, {1, 0.7, 0.6, 1, 0.7}});
        demo->Splash(0.5, 0.5, 0.1);
        demo->Frames(1);
        demo->ShowDrops({});
        Image before = demo->WetAreas();
        ASSERT_GT(Lit(before).size(), 1500u) << "splash and footprints to fade";
        for (int frame = 0; frame < 3; ++frame) {
            demo->Frames(1);
            const Image after = demo->WetAreas();
            int wrong = 0;
            for (std::size_t i = 0; i < before.pixels.size(); ++i) {
                const std::uint32_t b = before.pixels[i], a = after.pixels[i];
                for (auto channel : {Red, Green, Blue})
                    wrong += std::abs(channel(a) - channel(b) * c.factor) > 1.0 ||
                             (c.factor == 1.0 && channel(a) != channel(b));
            }
            EXPECT_EQ(wrong, 0) << "frame " << frame << ": " << Keep(after, "fade");
            before = after;
        }
    }
}

// A restore makes a new image, and its first wet pass clears it: nothing that was in the
// target before survives, not even faded.
TEST_F(PlinkPixels, TheFirstWetPassAfterARestoreClearsTheImage) {
    for (unsigned restore : {cmd::MapSize16, cmd::MapSize32}) {
        demo->Command(restore);
        demo->FillWetAreas(0xFF808080);
        ASSERT_EQ(Lit(demo->WetAreas()).size(), 256u * 256u) << "filled before the pass";
        demo->Frames(1);
        const Image wet = demo->WetAreas();
        EXPECT_EQ(Lit(wet).size(), 0u) << Keep(wet, "restore");
    }
    // Without a restore the image stays: the next pass only fades it.
    demo->FillWetAreas(0xFF808080);
    demo->Frames(1);
    EXPECT_EQ(Rgb(demo->WetAreas().At(10, 10)), 0x7D7D7Du) << "128 x 250 / 255";
}

// The splash is a point sprite of radius x 400 x 32 / N pixels, centred on (x, y) of the
// image (v = 0 at the top), added to what is there.
TEST_F(PlinkPixels, ASplashCoversAPointOfItsSize) {
    struct Case {
        int n;
        double x, y, radius;
        int size;  // pixels
    };
    const Case cases[] = {
        {32, 0.5, 0.5, 0.05, 20},
        {32, 0.25, 0.75, 0.1, 40},
        {16, 0.5, 0.5, 0.05, 40},
        {8, 0.75, 0.25, 0.025, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "N = " << c.n << ", radius " << c.radius);
        demo->Command(MapSizeCommand(c.n));
        demo->Splash(c.x, c.y, c.radius);
        demo->Frames(1);
        const Image wet = demo->WetAreas();
        const std::vector<Pixel> lit = Lit(wet);
        EXPECT_EQ(lit.size(), static_cast<std::size_t>(c.size * c.size)) << Keep(wet, "splash");
        int x0 = 256, y0 = 256, x1 = -1, y1 = -1;
        for (const Pixel& p : lit) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        EXPECT_EQ(x0, static_cast<int>(c.x * 256) - c.size / 2);
        EXPECT_EQ(x1, static_cast<int>(c.x * 256) + c.size / 2 - 1);
        EXPECT_EQ(y0, static_cast<int>(c.y * 256) - c.size / 2);
        EXPECT_EQ(y1, static_cast<int>(c.y * 256) + c.size / 2 - 1);
        // The splash picture itself, added to the cleared image.
        std::vector<std::uint32_t> quarters;
        for (int qy : {y0 + 2, y1 - 2})
            for (int qx : {x0 + 2, x1 - 2}) quarters.push_back(Rgb(wet.At(qx, qy)));
        std::vector<std::uint32_t> expected = {SplashQuarters[0][0], SplashQuarters[0][1], SplashQuarters[1][0],
                                               SplashQuarters[1][1]};
        EXPECT_EQ(quarters, expected) << "the picture's first row at the top of the point";
    }
}

// "Show wet areas" draws the object with the wet-areas image, tinted by the fade factor
// the last wet pass set: 250/255 for a Shower, untinted for Splatch.
TEST_F(PlinkPixels, ShowWetAreasShowsTheImageTintedByTheFadeFactor) {
    struct Case {
        unsigned animation;
        double factor;
    };
    for (const Case& c : {Case{cmd::Shower, 250.0 / 255.0}, Case{cmd::Splatch, 1.0}}) {
        SCOPED_TRACE(c.animation);
        demo->Command(c.animation);
        demo->Command(cmd::MapSize8);  // clear image, big footprints
        const TestDrop drop{0, 0.3125, 0.6875, 0, 1.0};
        demo->ShowDrops({drop});
        demo->Splash(0.7, 0.3, 0.02);  // 32 pixels, quarters of 16
        demo->Frames(1);
        demo->Command(cmd::Stop);
        demo->Command(cmd::ShowWetAreas);
        demo->Frames(1);
        const Image screen = demo->Screen();
        const auto at = [&](double u, double v) {
            const ScreenPoint p = QuadOnScreen(u, v);
            return screen.At(static_cast<gfx::UINT>(p.x), static_cast<gfx::UINT>(p.y));
        };
        const auto tinted = [&](std::uint32_t colour) {
            const auto channel = [&](int value) { return static_cast<std::uint32_t>(std::lround(value * c.factor)); };
            return channel(Red(colour)) << 16 | channel(Green(colour)) << 8 | channel(Blue(colour));
        };
        const auto near = [](std::uint32_t a, std::uint32_t b) {
            return std::abs(Red(a) - Red(b)) <= 1 && std::abs(Green(a) - Green(b)) <= 1 && std::abs(Blue(a) - Blue(b)) <= 1;
        };
        EXPECT_PRED2(near, Rgb(at(drop.x, drop.y)), tinted(0xFFFFFF)) << Keep(screen, "show-wet");
        const double q = 8.0 / 256.0;  // the middle of each quarter of the splash, in (u, v)
        EXPECT_PRED2(near, Rgb(at(0.7 - q, 0.3 - q)), tinted(SplashQuarters[0][0]));
        EXPECT_PRED2(near, Rgb(at(0.7 + q, 0.3 - q)), tinted(SplashQuarters[0][1]));
        EXPECT_PRED2(near, Rgb(at(0.7 - q, 0.3 + q)), tinted(SplashQuarters[1][0]));
        EXPECT_PRED2(near, Rgb(at(0.7 + q, 0.3 + q)), tinted(SplashQuarters[1][1]));
        EXPECT_EQ(Rgb(at(0.5, 0.5)), 0u) << "dry: black";
        EXPECT_EQ(Rgb(screen.At(5, 150)), ClearBlue) << "beside the object";
        demo->Command(cmd::ShowWetAreas);
        demo->Command(cmd::Stop);
    }
}

// "Hide drops" leaves out the layer passes only: the surface still shows the wet trail,
// exactly as it does when the layers are empty.
TEST_F(PlinkPixels, HideDropsKeepsTheTrailsAndDrawsNoDrop) {
    demo->Frames(1);
    const Image dry = demo->Screen();
    const TestDrop first{0, 0.7, 0.7, Pi / 2, 1.0}, second{0, 0.7, 0.55, Pi / 2, 1.0};
    demo->ShowDrops({first});
    demo->Frames(1);
    demo->ShowDrops({second});  // the drop ran down; its first place stays wet
    demo->Frames(1);
    demo->Command(cmd::Stop);  // the image and the maps stay as they are
    demo->Frames(1);
    const Image withDrops = demo->Screen();
    demo->Command(cmd::HideDrops);
    demo->Frames(1);
    const Image hidden = demo->Screen();
    demo->Command(cmd::HideDrops);
    demo->ShowDrops({});
    demo->Frames(1);
    const Image noLayers = demo->Screen();

    EXPECT_TRUE(Changed(hidden, noLayers).empty()) << "no drop drawn: " << Keep(hidden, "hidden");
    const Block b1 = BlockOf(first, 32), b2 = BlockOf(second, 32);
    const auto over = [](const Block& b, const Pixel& p) {
        const auto [u, v] = SurfaceUnder(p);
        return OverBlock(b, u * 32, v * 32, 32, 0.2);
    };
    int trail = 0, elsewhere = 0;
    for (const Pixel& p : Changed(dry, hidden)) {
        if (over(b1, p)) ++trail;
        else if (!over(b2, p)) ++elsewhere;
    }
    EXPECT_GT(trail, 30) << "the first place is still wet: " << Keep(hidden, "hidden");
    EXPECT_EQ(elsewhere, 0);
    int lens = 0, strayLens = 0;
    for (const Pixel& p : Changed(hidden, withDrops)) ++(over(b2, p) ? lens : strayLens);
    EXPECT_GT(lens, 30) << "the drop shows when not hidden: " << Keep(withDrops, "with-drops");
    EXPECT_EQ(strayLens, 0) << "and only where it is";
}

// Wireframe draws the object's edges and nothing of its faces.
TEST_F(PlinkPixels, WireframeDrawsEdgesOnly) {
    for (bool cylinder : {false, true}) {
        SCOPED_TRACE(cylinder ? "cylinder" : "quad");
        if (cylinder) demo->Command(cmd::ChangeObject);
        demo->Frames(1);
        const Image solid = demo->Screen();
        demo->Command(cmd::Wireframe);
        demo->Frames(1);
        const Image wire = demo->Screen();
        demo->Command(cmd::Wireframe);
        const auto notBlue = [](std::uint32_t c) { return Rgb(c) != ClearBlue; };
        const std::size_t faces = Where(solid, notBlue).size(), edges = Where(wire, notBlue).size();
        EXPECT_GT(faces, 20000u);
        EXPECT_GT(edges, 300u) << Keep(wire, "wire");
        EXPECT_LT(edges, faces / 4) << Keep(wire, "wire");
        int outsideObject = 0;
        for (const Pixel& p : Where(wire, notBlue)) {
            bool covered = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = std::clamp(p.x + dx, 0, 399), y = std::clamp(p.y + dy, 0, 299);
                    covered |= notBlue(solid.At(static_cast<gfx::UINT>(x), static_cast<gfx::UINT>(y)));
                }
            outsideObject += !covered;
        }
        EXPECT_EQ(outsideObject, 0) << "edges of the object itself";
        if (!cylinder) {
            // Two triangles: the outline and the diagonal from (-1, -1) to (1, 1).
            int offEdge = 0;
            for (const Pixel& p : Where(wire, notBlue)) {
                const ScreenPoint a = QuadOnScreen(0, 0), b = QuadOnScreen(1, 1);
                const double px = p.x + 0.5, py = p.y + 0.5;
                const bool outline = std::min({std::abs(px - a.x), std::abs(px - b.x), std::abs(py - a.y), std::abs(py - b.y)}) < 1.5;
                const bool diagonal = std::abs((px - a.x) - (py - a.y)) / std::sqrt(2.0) < 1.5;
                offEdge += !outline && !diagonal;
            }
            EXPECT_EQ(offEdge, 0) << Keep(wire, "wire");
            const ScreenPoint middle = QuadOnScreen(0.5, 0.5);
            EXPECT_TRUE(notBlue(wire.At(static_cast<gfx::UINT>(middle.x), static_cast<gfx::UINT>(middle.y))));
        }
    }
}

}  // namespace
}  // namespace plink::testing
