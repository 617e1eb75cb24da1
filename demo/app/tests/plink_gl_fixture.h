// The demo drawn by the OpenGL device on a hidden window, with offset maps and wet-areas
// requests under the test's control, and what a test needs to look at the pixels.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "framework/grab.h"
#include "held_maps_demo.h"
#include "plink_app.h"

namespace plink::testing {

using Image = framework::Image;

constexpr int Red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int Green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int Blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
constexpr std::uint32_t Rgb(std::uint32_t c) { return c & 0xFFFFFF; }

struct TestDrop {
    int layer;
    double x, y;  // texture coordinates of the centre
    double angle;
    double size;
};

// Splash picture written by WriteSplashPicture: four uniform quarters, every byte non-zero.
inline constexpr std::uint32_t SplashQuarters[2][2] = {{0xC83C3C, 0x3CC83C}, {0x3C3CC8, 0x787878}};  // [row][column]

// Replaces "splash.tga" of the working directory by 16 x 16 pixels of SplashQuarters.
void WriteSplashPicture();

// A demo started on a hidden window in the current directory (a DemoDirectory), with the
// status text hidden and, unless told otherwise, the maps held and empty.
class GlDemo {
public:
    explicit GlDemo(bool holdMaps = true);
    ~GlDemo();
    GlDemo(const GlDemo&) = delete;
    GlDemo& operator=(const GlDemo&) = delete;

    HeldMapsDemo& App() { return *app_; }
    gfx::HRESULT Created() const { return created_; }
    void Command(unsigned command);
    void Char(char32_t c);
    void Frames(int count) { app_->RunFrames(count); }

    // The layers hold these drops and nothing else (uploaded at once).
    void ShowDrops(std::initializer_list<TestDrop> drops);
    void Splash(double x, double y, double radius) { app_->CPlinkApp::SetSplash(x, y, radius); }
    // Fills the wet-areas image with one colour, as if something had drawn there.
    void FillWetAreas(gfx::Color color);

    Image WetAreas();   // 256 x 256, row 0 = v 0
    // The top-left width x height pixels of the back buffer (black beyond it).
    Image Screen(gfx::UINT width = 400, gfx::UINT height = 300);

private:
    std::unique_ptr<HeldMapsDemo> app_;
    gfx::HRESULT created_ = gfx::E_FAIL;
};

// Where the quad's surface point (u, v) is on the screen with the camera at rest (eye at
// z = 2.5, 45 degree field of view, 400 x 300).
struct ScreenPoint {
    double x, y;
};
ScreenPoint QuadOnScreen(double u, double v);

// Writes the image as a PNG under the system's temporary directory for a look after a
// failure; returns the path.
std::string Keep(const Image& image, const std::string& name);

}  // namespace plink::testing
