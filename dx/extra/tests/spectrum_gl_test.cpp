// The spectrum on the OpenGL device: drawing its opaque blocks nearest the camera first
// only spares the renderer work; the picture is the one the cells' own order draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gl_device.h"
#include "gl_picture_support.h"
#include "gfx/readback.h"
#include "host/presenter.h"
#include "object_spectrum.h"

namespace {

constexpr int width = 320;
constexpr int height = 240;

class SpectrumGl : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device = gfx::GlDevice::CreateHidden(width, height, &error);
        ASSERT_TRUE(device) << error;
        host.attach(device.get(), width, height);
        ASSERT_EQ(spectrum.init(device.get()), gfx::S_OK);
        // What the host hands it: a picture, here light squares of two greys.
        picture = gl_picture::make(*device, 64, [](int x, int y) { return (x / 8 + y / 8) % 2 ? 0xFFFFFFFFu : 0xFFB0B0B0u; });
        ASSERT_TRUE(picture);
    }
    void TearDown() override {
        picture.Reset();
        spectrum.vertices.Reset();
        spectrum.indices.Reset();
        host.attach(nullptr, width, height);
    }

    std::vector<std::uint32_t> draw(bool nearest_first) {
        spectrum.nearest_first = nearest_first;
        EXPECT_EQ(device->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), gfx::S_OK);
        EXPECT_EQ(device->BeginScene(), gfx::S_OK);
        EXPECT_EQ(spectrum.render(device.get(), picture), gfx::S_OK);
        EXPECT_EQ(device->EndScene(), gfx::S_OK);
        std::vector<std::uint32_t> pixels;
        EXPECT_EQ(gfx::ReadBackBuffer(*device, width, height, pixels), gfx::S_OK);
        return pixels;
    }

    std::unique_ptr<gfx::GlDevice> device;
    host::presenter host;
    object_spectrum spectrum;
    gfx::Ref<gfx::Texture> picture;
};

int largest_channel_difference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    return most;
}

TEST_F(SpectrumGl, NearestFirstDrawsThePictureOfTheCellsOrder) {
    host::presenter::seed(5);
    // Moments as the camera circles and the blocks jump (they start black and take their
    // ring's colour at their first launch).
    for (const double until : {3.0, 6.5, 12.0}) {
        while (host.time() < until) {
            host.advance(1.0 / 30.0);
            ASSERT_EQ(spectrum.restore(device.get()), gfx::S_OK);
        }
        const std::vector<std::uint32_t> ordered = draw(true);
        const std::vector<std::uint32_t> listed = draw(false);
        ASSERT_EQ(ordered.size(), listed.size());
        int drawn = 0, worst = 0;
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            drawn += (listed[i] & 0xFFFFFF) != 0;
            worst = std::max(worst, largest_channel_difference(ordered[i], listed[i]));
        }
        EXPECT_GT(drawn, width * height / 10) << "at " << until << " s the blocks cover little of the view";
        EXPECT_LE(worst, 2) << "at " << until << " s";
    }
}

}  // namespace
