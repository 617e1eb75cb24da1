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
#include <vector>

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
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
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
const char* const QuadrantNames[] = {"top left (red)", "top right (green)", "bottom left (blue)", "bottom right (white)"};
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
        for (int k = 0; k < 3; ++k) d += std::pow(c[static_cast<std::size_t>(k)] / top - r[static_cast<std::size_t>(k)] / rTop, 2);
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
        } looks[] = {{c.left, 0.25, TopLeft}, {c.right, 0.25, TopRight}, {c.left, 0.75, BottomLeft}, {c.right, 0.75, BottomRight}};
        for (const auto& look : looks) {
            const auto [x, y] = object.At(look.fx, look.fy);
            EXPECT_EQ(QuadrantNames[ShownQuadrant(MeanAround(screen, x, y))], QuadrantNames[look.expected])
                << "at " << x << ", " << y << ": " << Keep(screen, std::string("orientation-") + c.object);
        }
    }
}

// Look development: the demo's own pictures, pictures kept under /tmp.
class PlinkLookDev : public PlinkLook {
protected:
    void WritePictures() override {
        for (const char* name : {"drop.tga", "grid.tga", "grid_relief.tga", "zentrax2.tga"})
            fs::copy_file(fs::path("/work/main/build-conf/demo-data") / name, name, fs::copy_options::overwrite_existing);
    }
};

TEST_F(PlinkLookDev, Shots) {
    demo->Command(cmd::MapSize8);
    demo->ShowDrops({{0, 0.5 - 0.0 / 256, 0.5, 0, 1.0}, {1, 0.26, 0.5, Pi / 2, 0.7}, {2, 0.76, 0.25, 2.0, 0.5}});
    demo->Frames(2);
    Keep(demo->Screen(), "dev-n8");
    demo->Char(U'l');
    demo->Char(U'l');
    demo->Char(U'l');
    demo->Frames(2);
    Keep(demo->Screen(), "dev-n8-close");
}

}  // namespace
}  // namespace plink::testing
