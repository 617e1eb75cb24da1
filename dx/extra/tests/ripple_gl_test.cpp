// The ripple's own program on the OpenGL device: it compiles from the data root the build
// fills, lays the picture upright over the grid, shades it in rings that run outwards as
// host time goes on; and a program that does not compile fails init with the compiler's
// word on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gl_device.h"
#include "gfx/readback.h"
#include "gl_picture_support.h"
#include "ripple_test_support.h"

namespace {

constexpr int size = 128;
constexpr int middle = size / 2;
// Seen from 2.2 units away through a quarter turn of view, the grid (pi units across) fills
// 0.5 pi / 2.2 of each half of the view.
constexpr int grid_half = static_cast<int>(middle * 1.5707963 / 2.2);

struct pixel {
    int r, g, b;
};
pixel at(const std::vector<std::uint32_t>& pixels, int x, int y) {
    const std::uint32_t p = pixels[static_cast<size_t>(y * size + x)];
    return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
}

class RippleGl : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device = gfx::GlDevice::CreateHidden(size, size, &error);
        ASSERT_TRUE(device) << error;
        host.attach(device.get(), size, size);
        const gfx::Matrix world = gfx::MatrixIdentity();
        const gfx::Matrix view = gfx::MatrixLookAtLH({0, 0, -2.2f}, {0, 0, 0}, {0, 1, 0});
        const gfx::Matrix projection = gfx::MatrixPerspectiveFovLH(1.5707963f, 1.0f, 0.1f, 100.0f);
        device->SetTransform(gfx::TS_WORLD, &world);
        device->SetTransform(gfx::TS_VIEW, &view);
        device->SetTransform(gfx::TS_PROJECTION, &projection);
    }
    void TearDown() override {
        picture.Reset();
        host.attach(nullptr, size, size);
    }

    // A 64 x 64 picture, `color_at` each texel (row 0 at the top).
    void make_picture(const std::function<std::uint32_t(int x, int y)>& color_at) { picture = gl_picture::make(*device, 64, color_at); }

    // The ripple drawn at host time `seconds` over black.
    std::vector<std::uint32_t> draw_at(ripple& r, double seconds) {
        host.advance(seconds - host.time());
        EXPECT_EQ(r.restore(device.get()), gfx::S_OK);
        EXPECT_EQ(r.compose(device.get(), 0), gfx::S_OK);
        EXPECT_EQ(device->Clear(gfx::CLEAR_TARGET, 0xFF000000, 1.0f, 0), gfx::S_OK);
        EXPECT_EQ(device->BeginScene(), gfx::S_OK);
        EXPECT_EQ(r.render(device.get(), picture), gfx::S_OK);
        EXPECT_EQ(device->EndScene(), gfx::S_OK);
        std::vector<std::uint32_t> pixels;
        EXPECT_EQ(gfx::ReadBackBuffer(*device, size, size, pixels), gfx::S_OK);
        return pixels;
    }

    // Brightness from the middle of the view to the grid's right edge.
    static std::vector<int> profile(const std::vector<std::uint32_t>& pixels) {
        std::vector<int> values;
        for (int x = middle; x < middle + grid_half - 2; ++x) values.push_back(at(pixels, x, middle).r);
        return values;
    }

    std::unique_ptr<gfx::GlDevice> device;
    host::presenter host;
    gfx::Ref<gfx::Texture> picture;
};

// The grid drawn with the program built into the data root, as the player finds it.
class RippleGlBuilt : public RippleGl {
protected:
    void SetUp() override {
        RippleGl::SetUp();
        host::set_data_root(TAVO_DATA_DIR);
        ASSERT_EQ(r.init(device.get()), gfx::S_OK);
    }
    void TearDown() override {
        host::set_data_root(earlier_root);
        RippleGl::TearDown();
    }
    std::string earlier_root = host::data_root();
    ripple r;
};

TEST_F(RippleGlBuilt, ThePictureLiesUprightOnTheGridAndNothingElseIsDrawn) {
    // Red top left, green top right, blue bottom left, white bottom right.
    make_picture([](int x, int y) -> std::uint32_t {
        if (y < 32) return x < 32 ? 0xFFFF0000 : 0xFF00FF00;
        return x < 32 ? 0xFF0000FF : 0xFFFFFFFF;
    });
    const auto pixels = draw_at(r, 1.0);
    const int q = grid_half / 2;
    struct quarter {
        const char* name;
        int x, y;
        bool red, green, blue;
    };
    const quarter quarters[] = {
        {"top left", middle - q, middle - q, true, false, false},
        {"top right", middle + q, middle - q, false, true, false},
        {"bottom left", middle - q, middle + q, false, false, true},
        {"bottom right", middle + q, middle + q, true, true, true},
    };
    for (const quarter& c : quarters) {
        const pixel p = at(pixels, c.x, c.y);
        EXPECT_EQ(p.r > 60, c.red) << c.name << ": " << p.r << " " << p.g << " " << p.b;
        EXPECT_EQ(p.g > 60, c.green) << c.name << ": " << p.r << " " << p.g << " " << p.b;
        EXPECT_EQ(p.b > 60, c.blue) << c.name << ": " << p.r << " " << p.g << " " << p.b;
    }
    // Beyond the grid the clear colour stays.
    for (const auto& [x, y] : {std::pair{2, 2}, {size - 3, middle}, {middle, size - 3}, {middle - grid_half - 6, middle}}) {
        const pixel p = at(pixels, x, y);
        EXPECT_EQ(p.r + p.g + p.b, 0) << x << ", " << y;
    }
}

TEST_F(RippleGlBuilt, RingsOfLightAndShadeRunOutwardsAsTimeGoesOn) {
    make_picture([](int, int) { return 0xFFFFFFFFu; });
    const auto before = draw_at(r, 1.0);
    const auto after = draw_at(r, 1.25);

    // Flat water is evenly shaded; the rings make light and dark bands along a radius.
    const std::vector<int> bands = profile(before);
    const auto [darkest, lightest] = std::minmax_element(bands.begin(), bands.end());
    EXPECT_GT(*lightest - *darkest, 30);
    int turns = 0;
    int direction = 0;
    for (size_t i = 2; i < bands.size(); ++i) {
        const int change = bands[i] - bands[i - 2];
        if (std::abs(change) < 3) continue;
        const int now = change > 0 ? 1 : -1;
        if (direction && now != direction) ++turns;
        direction = now;
    }
    EXPECT_GE(turns, 3) << "bands along the radius";

    // The picture ripples: a good part of the grid changes within a quarter second.
    int changed = 0, inside = 0;
    for (int y = middle - grid_half + 2; y < middle + grid_half - 2; ++y)
        for (int x = middle - grid_half + 2; x < middle + grid_half - 2; ++x) {
            ++inside;
            if (std::abs(at(before, x, y).r - at(after, x, y).r) > 6) ++changed;
        }
    EXPECT_GT(changed, inside / 4) << changed << " of " << inside;

    // The bands moved away from the middle: the later profile matches the earlier one best
    // when shifted outwards.
    const std::vector<int> later = profile(after);
    int best_shift = 0;
    long best = std::numeric_limits<long>::max();
    for (int shift = -6; shift <= 6; ++shift) {
        long difference = 0;
        for (int x = 8; x + 8 < static_cast<int>(bands.size()); ++x)
            difference += std::abs(later[static_cast<size_t>(x)] - bands[static_cast<size_t>(x - shift)]);
        if (difference < best) {
            best = difference;
            best_shift = shift;
        }
    }
    EXPECT_GT(best_shift, 0);
}

TEST_F(RippleGl, AProgramThatDoesNotCompileFailsInitAndTheCompilerIsHeard) {
    ripple_test::scratch_root root;
    root.write_program("uniform float fTime;\nvoid Ripple() {\n    gl_Position = vec4(fTime) +;\n}\n");
    ripple r;
    testing::internal::CaptureStderr();
    EXPECT_EQ(r.init(device.get()), gfx::E_FAIL);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(root.program_path()), std::string::npos) << said;
    EXPECT_NE(said.find("ripple: "), std::string::npos) << said;
    EXPECT_NE(said.find("error"), std::string::npos) << "the compiler's message: " << said;
    EXPECT_FALSE(r.program);
    EXPECT_TRUE(gfx::Failed(r.compose(device.get(), 0)));
}

}  // namespace
