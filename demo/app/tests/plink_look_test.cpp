// How the surface and its water look, read back from the OpenGL device: a user's picture
// the right way up on both objects, drops that read as clear lenses stretched along their
// way, and wet areas that are darker and glossier and stay smooth however large they show.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "demo_fixture.h"
#include "plink_gl_fixture.h"
#include "plink_menu.h"

namespace plink::testing {
namespace {

namespace cmd = plink_commands;
namespace fs = std::filesystem;

constexpr std::uint32_t ClearBlue = 0x0000FF;  // the surface passes clear the screen to blue
constexpr double Pi = std::numbers::pi;

using Rgb8 = std::array<std::uint8_t, 3>;

// Writes a 24-bit TGA as paint programs and `plink-texture convert` write one: bottom row
// first (image descriptor 0). `pixel(x, y)` gives the picture with y = 0 its top row.
void WriteTga(const fs::path& file, int width, int height, const std::function<Rgb8(int x, int y)>& pixel) {
    std::vector<std::uint8_t> bytes(18, 0);
    bytes[2] = 2;  // uncompressed true colour
    bytes[12] = static_cast<std::uint8_t>(width & 0xFF);
    bytes[13] = static_cast<std::uint8_t>(width >> 8);
    bytes[14] = static_cast<std::uint8_t>(height & 0xFF);
    bytes[15] = static_cast<std::uint8_t>(height >> 8);
    bytes[16] = 24;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb8 c = pixel(x, y);
            bytes.insert(bytes.end(), {c[2], c[1], c[0]});
        }
    }
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
    // The pixel at fractions (fx, fy) of the box.
    std::pair<gfx::UINT, gfx::UINT> At(double fx, double fy) const {
        return {static_cast<gfx::UINT>(x0 + fx * Width()), static_cast<gfx::UINT>(y0 + fy * Height())};
    }
};

// Where the object is on the screen: every pixel not cleared to blue.
Box ObjectOnScreen(const Image& screen) {
    Box b{static_cast<int>(screen.width), static_cast<int>(screen.height), -1, -1};
    for (gfx::UINT y = 0; y < screen.height; ++y)
        for (gfx::UINT x = 0; x < screen.width; ++x)
            if (Rgb(screen.At(x, y)) != ClearBlue) {
                b.x0 = std::min(b.x0, static_cast<int>(x)), b.x1 = std::max(b.x1, static_cast<int>(x));
                b.y0 = std::min(b.y0, static_cast<int>(y)), b.y1 = std::max(b.y1, static_cast<int>(y));
            }
    return b;
}

// The mean colour of the 5 x 5 pixels around (x, y).
std::array<double, 3> MeanAround(const Image& image, gfx::UINT x, gfx::UINT y) {
    std::array<double, 3> sum{};
    for (gfx::UINT j = y - 2; j <= y + 2; ++j)
        for (gfx::UINT i = x - 2; i <= x + 2; ++i) {
            const std::uint32_t c = image.At(i, j);
            sum[0] += Red(c), sum[1] += Green(c), sum[2] += Blue(c);
        }
    for (double& s : sum) s /= 25.0;
    return sum;
}

// The quadrants of the marked picture, named by where they are in it.
enum Quadrant { TopLeft, TopRight, BottomLeft, BottomRight };
const char* const QuadrantNames[] = {"top left (red)", "top right (green)", "bottom left (blue)",
                                     "bottom right (white)"};
constexpr std::array<Rgb8, 4> QuadrantColours{{{220, 40, 40}, {40, 200, 40}, {40, 40, 220}, {225, 225, 225}}};

// Which quadrant's colour a lit pixel shows: the nearest once both are scaled to the same
// brightest channel, as the lighting only scales them.
Quadrant ShownQuadrant(std::array<double, 3> c) {
    const double top = std::max({c[0], c[1], c[2], 1.0});
    int best = 0;
    double bestDistance = 1e9;
    for (int q = 0; q < 4; ++q) {
        const Rgb8& r = QuadrantColours[static_cast<std::size_t>(q)];
        const double rTop = std::max({r[0], r[1], r[2]});
        double d = 0;
        for (int k = 0; k < 3; ++k)
            d += std::pow(c[static_cast<std::size_t>(k)] / top - r[static_cast<std::size_t>(k)] / rTop, 2);
        if (d < bestDistance) bestDistance = d, best = q;
    }
    return static_cast<Quadrant>(best);
}

class PlinkLook : public ::testing::Test {
protected:
    // Runs before the demo starts, with the test's directory current: replace pictures here.
    virtual void WritePictures() {}

    void SetUp() override {
        WriteSplashPicture();
        WritePictures();
        demo = std::make_unique<GlDemo>();
        ASSERT_EQ(demo->Created(), gfx::S_OK);
    }
    void TearDown() override { demo.reset(); }

    DemoDirectory dir;
    std::unique_ptr<GlDemo> demo;
};

class PlinkPictureOrientation : public PlinkLook {
protected:
    // "Next texture" first shows zentrax2.tga: here a picture with a colour per quadrant.
    void WritePictures() override {
        WriteTga("zentrax2.tga", 64, 64, [](int x, int y) {
            return QuadrantColours[static_cast<std::size_t>((y < 32 ? 0 : 2) + (x < 32 ? 0 : 1))];
        });
    }
};

// A user's picture, converted to TGA and shown with "Next texture", shows as it does in any
// viewer: its top-left quarter at the top left of the plate, its top-right quarter at the
// top right; on the cylinder, the front shows the picture's left half on the left and its
// top half at the top.
TEST_F(PlinkPictureOrientation, AUsersPictureShowsUprightOnThePlateAndOnTheCylindersFront) {
    demo->Command(cmd::NextTexture);
    struct Case {
        const char* object;
        double left, right;  // fractions of the object's width where its quarters are looked at
    };
    // The cylinder's front shows a little more than the picture's width, its left half from
    // the left edge to just left of the middle.
    for (const Case& c : {Case{"plate", 0.25, 0.75}, Case{"cylinder", 0.25, 0.7}}) {
        SCOPED_TRACE(c.object);
        if (std::string(c.object) == "cylinder") demo->Command(cmd::ChangeObject);
        demo->Frames(1);
        const Image screen = demo->Screen();
        const Box object = ObjectOnScreen(screen);
        ASSERT_GT(object.Width(), 100) << Keep(screen, "orientation");
        ASSERT_GT(object.Height(), 100) << Keep(screen, "orientation");
        const struct {
            double fx, fy;
            Quadrant expected;
        } looks[] = {{c.left, 0.25, TopLeft},
                     {c.right, 0.25, TopRight},
                     {c.left, 0.75, BottomLeft},
                     {c.right, 0.75, BottomRight}};
        for (const auto& look : looks) {
            const auto [x, y] = object.At(look.fx, look.fy);
            EXPECT_STREQ(QuadrantNames[ShownQuadrant(MeanAround(screen, x, y))], QuadrantNames[look.expected])
                << "at " << x << ", " << y << ": " << Keep(screen, std::string("orientation-") + c.object);
        }
    }
}

// Brightness: the sum of the three channels.
int Brightness(std::uint32_t c) { return Red(c) + Green(c) + Blue(c); }

// Shape of a set of pixels: centroid, the direction of its longest axis (radians, modulo
// pi, x right and y down as the pixels lie), the ratio of its longest to its shortest
// spread, and how far its mass trails on the side of -`direction` (the third moment along
// it: negative when a long tail lies behind).
struct Shape {
    double cx = 0, cy = 0, axis = 0, elongation = 0;
    double SkewAlong(const std::vector<std::pair<double, double>>& points, double direction) const {
        double m2 = 0, m3 = 0;
        for (const auto& [x, y] : points) {
            const double t = (x - cx) * std::cos(direction) + (y - cy) * std::sin(direction);
            m2 += t * t, m3 += t * t * t;
        }
        return m3 / points.size() / std::pow(m2 / points.size(), 1.5);
    }
};
Shape ShapeOf(const std::vector<std::pair<double, double>>& points) {
    Shape s;
    for (const auto& [x, y] : points) s.cx += x, s.cy += y;
    s.cx /= points.size(), s.cy /= points.size();
    double xx = 0, yy = 0, xy = 0;
    for (const auto& [x, y] : points)
        xx += (x - s.cx) * (x - s.cx), yy += (y - s.cy) * (y - s.cy), xy += (x - s.cx) * (y - s.cy);
    s.axis = 0.5 * std::atan2(2 * xy, xx - yy);
    const double mean = (xx + yy) / 2, spread = std::sqrt((xx - yy) * (xx - yy) / 4 + xy * xy);
    s.elongation = std::sqrt((mean + spread) / std::max(mean - spread, 1e-9));
    return s;
}

// Difference of two directions of lines (modulo pi), in degrees.
double LineAngleBetween(double a, double b) {
    const double d = std::remainder(a - b, Pi);
    return std::abs(d) * 180.0 / Pi;
}

// Where the demo's own drop picture and pictures of its own making lie: a plain orange
// surface, flat, with a thin dark line down it just right of its middle.
class PlinkWaterLook : public PlinkLook {
protected:
    static constexpr Rgb8 Orange{230, 130, 40};
    static constexpr int LineColumn = 132;  // of 256: 4 pixels right of the middle

    static void SetUpTestSuite() {
        assets_ = fs::temp_directory_path() / ("plink-look-assets-" + std::to_string(::getpid()));
        const std::string command =
            "'" + std::string(PLINK_ASSETS_TOOL) + "' '" + assets_.string() + "' > /dev/null 2>&1";
        madeAssets_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(assets_); }

    void WritePictures() override {
        ASSERT_TRUE(madeAssets_) << "plink-assets did not draw the demo's pictures";
        fs::copy_file(assets_ / "drop.tga", "drop.tga", fs::copy_options::overwrite_existing);
        WriteTga("grid.tga", 256, 256, [](int x, int) {
            return x == LineColumn || x == LineColumn + 1 ? Rgb8{30, 30, 30} : Orange;
        });
        WriteTga("grid_relief.tga", 16, 16, [](int, int) { return Rgb8{128, 128, 128}; });
    }

    // Closer to the plate, each 8 x 8 map's texel some 60 pixels across.
    void LookClosely(int steps = 2) {
        demo->Command(cmd::MapSize8);
        for (int i = 0; i < steps; ++i) demo->Char(U'l');  // half a unit closer each
        demo->Frames(1);
    }

    static fs::path assets_;
    static bool madeAssets_;
};
fs::path PlinkWaterLook::assets_;
bool PlinkWaterLook::madeAssets_ = false;

// Where the dark line is along row y between x0 and x1, to a fraction of a pixel: the
// darkest pixel's centre moved toward the darker of its neighbours.
double LineAt(const Image& image, gfx::UINT y, gfx::UINT x0, gfx::UINT x1) {
    gfx::UINT darkest = x0;
    for (gfx::UINT x = x0; x <= x1; ++x)
        if (Red(image.At(x, y)) < Red(image.At(darkest, y))) darkest = x;
    const double left = Red(image.At(darkest - 1, y)), mid = Red(image.At(darkest, y)),
                 right = Red(image.At(darkest + 1, y));
    const double curve = left - 2 * mid + right;
    return darkest + 0.5 + (curve > 0 ? 0.5 * (left - right) / curve : 0.0);
}

// A drop is a clear lens lying on the surface: through it the surface shows in its own
// colour, upright and magnified about the drop's centre, as through a drop of water.
TEST_F(PlinkWaterLook, ADropIsAClearLensThatMagnifiesWhatLiesUnderIt) {
    LookClosely();
    const Image dry = demo->Screen();
    demo->ShowDrops({{0, 0.5, 0.5, 0.0, 1.0}});  // centred on the screen, running down it
    demo->Frames(1);
    const Image wet = demo->Screen();
    constexpr gfx::UINT Row = 150;
    constexpr double Centre = 200.0;

    const double bare = LineAt(dry, Row, 185, 215) - Centre;
    const double seen = LineAt(wet, Row, 188, 212) - Centre;
    ASSERT_GT(bare, 3.0) << Keep(dry, "lens-dry");
    EXPECT_GT(seen, 1.15 * bare) << "magnified: " << Keep(wet, "lens");
    EXPECT_LT(seen, 1.8 * bare) << "a drop magnifies a little: " << Keep(wet, "lens");
    EXPECT_LT(Red(wet.At(static_cast<gfx::UINT>(Centre + seen), Row)), 110) << "the line shows through the water";

    // Clear water: the surface's own colour, not washed toward white or gray.
    for (const gfx::UINT x : {191u, 194u}) {
        const auto ratio = [&](const Image& image, int (*channel)(std::uint32_t)) {
            return static_cast<double>(channel(image.At(x, Row))) / Red(image.At(x, Row));
        };
        EXPECT_NEAR(ratio(wet, Green), ratio(dry, Green), 0.08) << x << ": " << Keep(wet, "lens");
        EXPECT_NEAR(ratio(wet, Blue), ratio(dry, Blue), 0.08) << x << ": " << Keep(wet, "lens");
        EXPECT_GT(Brightness(wet.At(x, Row)), 0.7 * Brightness(dry.At(x, Row)));
    }
}

// Its edge is a thin dark rim, and it mirrors the key light (above left of the eye) in a
// small highlight on its upper left.
TEST_F(PlinkWaterLook, ADropHasAThinDarkRimAndASmallHighlightOnItsUpperLeft) {
    LookClosely();
    const Image dry = demo->Screen();
    demo->ShowDrops({{0, 0.5, 0.5, 0.0, 1.0}});
    demo->Frames(1);
    const Image wet = demo->Screen();
    constexpr gfx::UINT Row = 150, Centre = 200;

    // Along the middle row, out to the left of the centre (the line is on the right).
    gfx::UINT edge = Centre;
    while (edge > Centre - 60 && wet.At(edge - 1, Row) != dry.At(edge - 1, Row)) --edge;
    const double halfWidth = Centre - edge;
    ASSERT_GT(halfWidth, 10.0) << Keep(wet, "rim");
    gfx::UINT darkest = Centre;
    int dark = 0;
    for (gfx::UINT x = edge; x < Centre; ++x) {
        const double b = Brightness(wet.At(x, Row)), surface = Brightness(dry.At(x, Row));
        if (b < Brightness(wet.At(darkest, Row))) darkest = x;
        dark += b < 0.5 * surface;
    }
    EXPECT_LT(Centre - darkest, halfWidth) << Keep(wet, "rim");
    EXPECT_GT(Centre - darkest, 0.75 * halfWidth) << "darkest at the rim: " << Keep(wet, "rim");
    EXPECT_LT(Brightness(wet.At(darkest, Row)), 0.5 * Brightness(dry.At(darkest, Row))) << Keep(wet, "rim");
    EXPECT_GE(dark, 1);
    EXPECT_LE(dark, 0.25 * halfWidth) << "a thin rim: " << Keep(wet, "rim");

    // The highlight: white where the surface is orange, in a few pixels on the upper left.
    int drop = 0, bright = 0;
    double sx = 0, sy = 0;
    for (gfx::UINT y = 100; y < 200; ++y)
        for (gfx::UINT x = 150; x < 250; ++x) {
            if (wet.At(x, y) == dry.At(x, y)) continue;
            ++drop;
            if (Blue(wet.At(x, y)) > 150) ++bright, sx += x + 0.5, sy += y + 0.5;
        }
    ASSERT_GT(bright, 0) << Keep(wet, "highlight");
    EXPECT_LT(bright, drop / 20) << "a small highlight: " << Keep(wet, "highlight");
    EXPECT_LT(sx / bright, Centre - 1.0) << "left of the centre: " << Keep(wet, "highlight");
    EXPECT_LT(sy / bright, Row - 1.0) << "above the centre: " << Keep(wet, "highlight");
}

// A running drop is drawn long along its way, its round head ahead and a tail behind, in
// the wet-areas image (its trail) and on the screen alike, whichever way it runs.
TEST_F(PlinkWaterLook, ARunningDropIsLongAlongItsWayWithItsTailBehind) {
    for (const double angle : {0.0, Pi / 2, 2.0, 3.9}) {
        const double way = 3 * Pi / 2 - angle;  // the direction of motion, in (u, v)
        SCOPED_TRACE(::testing::Message() << "running at " << way * 180 / Pi << " degrees in (u, v)");
        demo->Command(cmd::MapSize8);  // a clear wet-areas image
        demo->ShowDrops({});
        demo->Frames(1);
        const Image dry = demo->Screen();
        demo->ShowDrops({{0, 0.5, 0.5, angle, 1.0}});
        demo->Frames(1);
        const Image wetAreas = demo->WetAreas();
        const Image screen = demo->Screen();

        // The wet-areas image holds (u, v) as x and y; the screen shows u growing to the left
        // and v upward, so there the way runs along (-cos, -sin): the same line.
        std::vector<std::pair<double, double>> footprint, lens;
        for (gfx::UINT y = 0; y < 256; ++y)
            for (gfx::UINT x = 0; x < 256; ++x)
                if (Red(wetAreas.At(x, y)) > 128) footprint.emplace_back(x + 0.5, y + 0.5);
        for (gfx::UINT y = 0; y < 300; ++y)
            for (gfx::UINT x = 0; x < 400; ++x)
                if (screen.At(x, y) != dry.At(x, y)) lens.emplace_back(x + 0.5, y + 0.5);
        ASSERT_GT(footprint.size(), 100u) << Keep(wetAreas, "way-wet");
        ASSERT_GT(lens.size(), 100u) << Keep(screen, "way-screen");
        for (const auto& [points, ahead, name] :
             {std::tuple{&footprint, way, "trail"}, std::tuple{&lens, way + Pi, "lens"}}) {
            const Shape shape = ShapeOf(*points);
            EXPECT_LT(LineAngleBetween(shape.axis, way), 8.0)
                << name << ": " << Keep(wetAreas, "way-wet") << " " << Keep(screen, "way-screen");
            EXPECT_GT(shape.elongation, 1.25) << name;
            EXPECT_LT(shape.SkewAlong(*points, ahead), -0.04) << name << ": the tail lies behind";
        }
    }
}

// Wet, the surface is darker, and glossier: it mirrors the key light in a bright spot
// (on the upper left of the plate, as the light is above left of the eye) that the dry
// surface hardly shows.
TEST_F(PlinkWaterLook, WetAreasAreDarkerAndGlossier) {
    demo->Command(cmd::Stop);  // the wet-areas image stays as the test paints it
    demo->FillWetAreas(0xFF000000);
    demo->Frames(1);
    const Image dry = demo->Screen();
    demo->FillWetAreas(0xFFFFFFFF);
    demo->Frames(1);
    const Image wet = demo->Screen();

    const Box plate = ObjectOnScreen(dry);
    int pixels = 0, darker = 0, spot = 0;
    double sx = 0, sy = 0;
    for (int y = plate.y0 + 2; y <= plate.y1 - 2; ++y)
        for (int x = plate.x0 + 2; x <= plate.x1 - 2; ++x) {
            const auto px = static_cast<gfx::UINT>(x), py = static_cast<gfx::UINT>(y);
            const int change = Brightness(wet.At(px, py)) - Brightness(dry.At(px, py));
            ++pixels;
            darker += change < -40;
            if (change > 150) ++spot, sx += x + 0.5, sy += y + 0.5;
        }
    EXPECT_GT(darker, pixels * 7 / 10) << Keep(wet, "wet") << " " << Keep(dry, "dry");
    ASSERT_GT(spot, 0) << "a bright reflection: " << Keep(wet, "wet");
    EXPECT_LT(spot, pixels / 10) << "a spot, not a wash: " << Keep(wet, "wet");
    EXPECT_LT(sx / spot, plate.x0 + plate.Width() / 2.0) << Keep(wet, "wet");
    EXPECT_LT(sy / spot, plate.y0 + plate.Height() / 2.0) << Keep(wet, "wet");
}

// Paints the wet-areas image: wet left of column 128 in rows 0 to 127 and left of column
// 129 below, a one-texel step in the edge of a trail.
void PaintTrailEdgeWithAStep(HeldMapsDemo& app) {
    gfx::Device& device = app.Device();
    gfx::Ref<gfx::Surface> back, wet;
    ASSERT_EQ(device.GetRenderTarget(0, &back), gfx::S_OK);
    ASSERT_EQ(app.WetAreasTexture()->GetSurfaceLevel(0, &wet), gfx::S_OK);
    ASSERT_EQ(device.SetRenderTarget(0, wet), gfx::S_OK);
    EXPECT_EQ(device.Clear(gfx::CLEAR_TARGET, 0xFF000000, 1.0f, 0), gfx::S_OK);
    for (const gfx::Viewport& part : {gfx::Viewport{0, 0, 128, 128, 0, 1}, gfx::Viewport{0, 128, 129, 128, 0, 1}}) {
        EXPECT_EQ(device.SetViewport(&part), gfx::S_OK);
        EXPECT_EQ(device.Clear(gfx::CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), gfx::S_OK);
    }
    ASSERT_EQ(device.SetRenderTarget(0, back), gfx::S_OK);
}

// Where wetness changes along row y: the fraction of a pixel where the darkening by the
// water (dry minus wet) crosses half its greatest value in the row. Negative if it never does.
double EdgeAt(const Image& dry, const Image& wet, gfx::UINT y) {
    if (dry.width < 2) return -1;
    std::vector<double> darkening(dry.width);
    for (gfx::UINT x = 0; x < dry.width; ++x) darkening[x] = Brightness(dry.At(x, y)) - Brightness(wet.At(x, y));
    const double half = *std::max_element(darkening.begin(), darkening.end()) / 2;
    for (gfx::UINT x = 1; x < dry.width; ++x)
        if ((darkening[x - 1] < half) != (darkening[x] < half))
            return x - 0.5 + (half - darkening[x - 1]) / (darkening[x] - darkening[x - 1]);
    return -1;
}

// A one-texel step in the edge of a trail, with each texel of the wet-areas image some six
// pixels across (as on a large window), bends the edge gently rather than as a stair: from
// one row of pixels to the next the edge moves well under a pixel. Shown as it is with
// "Show wet areas", it has no hard step either.
TEST_F(PlinkWaterLook, ATrailsEdgeStaysSmoothWhenMagnified) {
    LookClosely(4);
    demo->Command(cmd::Stop);
    demo->FillWetAreas(0xFF000000);
    demo->Frames(1);
    const Image dry = demo->Screen();
    PaintTrailEdgeWithAStep(demo->App());
    demo->Frames(1);
    const Image wet = demo->Screen();

    std::vector<double> edge;
    for (gfx::UINT y = 40; y < 260; ++y) edge.push_back(EdgeAt(dry, wet, y));
    ASSERT_GT(*std::min_element(edge.begin(), edge.end()), 0.0) << "an edge in every row: " << Keep(wet, "edge");
    const auto [lowest, highest] = std::minmax_element(edge.begin(), edge.end());
    EXPECT_GT(*highest - *lowest, 4.0) << "the step shows, a texel wide: " << Keep(wet, "edge");
    double steepest = 0;
    for (std::size_t i = 3; i < edge.size(); ++i) steepest = std::max(steepest, std::abs(edge[i] - edge[i - 3]) / 3);
    EXPECT_LT(steepest, 0.8) << "pixels sideways per row: " << Keep(wet, "edge");

    demo->Command(cmd::ShowWetAreas);
    demo->Frames(1);
    const Image shown = demo->Screen();
    int hardest = 0;
    for (gfx::UINT y = 40; y < 260; y += 10)
        for (gfx::UINT x = 101; x < 300; ++x)
            hardest = std::max(hardest, std::abs(Brightness(shown.At(x, y)) - Brightness(shown.At(x - 1, y))));
    EXPECT_LT(hardest, 3 * 255 / 4) << "no hard step: " << Keep(shown, "edge-shown");
    EXPECT_GT(hardest, 10) << Keep(shown, "edge-shown");
}

// Seen from close by, each pixel of the surface's picture some six pixels across, the
// picture is magnified smoothly: the edges of its dark line are ramps, not steps.
TEST_F(PlinkWaterLook, TheSurfacesPictureIsMagnifiedSmoothly) {
    LookClosely(4);
    const Image screen = demo->Screen();
    constexpr gfx::UINT Row = 150;
    int lightest = 0, darkest = 3 * 255, hardest = 0;
    for (gfx::UINT x = 101; x < 300; ++x) {
        const int b = Brightness(screen.At(x, Row));
        lightest = std::max(lightest, b), darkest = std::min(darkest, b);
        hardest = std::max(hardest, std::abs(b - Brightness(screen.At(x - 1, Row))));
    }
    ASSERT_GT(lightest - darkest, 150) << "the line is in view: " << Keep(screen, "picture");
    EXPECT_LT(hardest, (lightest - darkest) / 2) << Keep(screen, "picture");
}

}  // namespace
}  // namespace plink::testing
