// The dolphin on the OpenGL device: its programs compile, it shows where its swim puts it,
// its tail follows the blend weights, the second pass draws over the first, and a program
// the device cannot compile ends init cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dolphin.h"
#include "dolphin_test_support.h"
#include "gfx/gl_device.h"
#include "gfx/readback.h"

namespace {

constexpr gfx::UINT width = 400, height = 300;

struct frame_picture {
    std::vector<std::uint32_t> pixels;
    // Only the low 24 bits count: the frame is cleared to 0xFF000000, whose top byte is set, so
    // the background reads as undrawn while any nonzero colour such as 0xFF000100 counts as drawn;
    // x must lie in [0, width) and y in [0, height).
    bool drawn(int x, int y) const { return (pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)] & 0xFFFFFF) != 0; }
};

class DolphinGl : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // CreateHidden reports why it failed through `error`; the ASSERT ends SetUp there,
        // printing it, before any host or data root is set up.
        device = gfx::GlDevice::CreateHidden(width, height, &error);
        ASSERT_TRUE(device) << error;
        host.attach(device.get(), width, height);
        // Points the host at the built data files so init finds the models, pictures and programs;
        // earlier_root was read at construction, before this, so TearDown can put it back.
        host::set_data_root(dolphin_test::built_root().string());
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the earlier data root, then the host letting go of the device,
        // then the host's pictures on this device released while the device still exists.
        host::set_data_root(earlier_root);
        host.attach(nullptr, width, height);
        if (device) host::release_textures(device.get());
    }

    // One frame of the dolphin at the host's time, cleared to black first; `weights`, when
    // given, stand in for the frame's blend.
    frame_picture draw(dolphin& d, const gfx::Vec4* weights = nullptr) {
        // The clear colour's low 24 bits are zero, which is what frame_picture::drawn treats as
        // empty.
        EXPECT_EQ(device->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), gfx::S_OK);
        EXPECT_EQ(device->BeginScene(), gfx::S_OK);
        EXPECT_EQ(d.restore(device.get()), gfx::S_OK);
        EXPECT_EQ(d.compose(device.get(), 0), 0);
        if (weights) {
            // Set after compose, so these four floats replace whatever constant register 2 held
            // for this render.
            EXPECT_EQ(device->SetVertexConstants(2, &weights->x, 1), gfx::S_OK);
        }
        EXPECT_EQ(d.render(device.get(), nullptr), gfx::S_OK);
        EXPECT_EQ(device->EndScene(), gfx::S_OK);
        frame_picture f;
        EXPECT_EQ(gfx::ReadBackBuffer(*device, width, height, f.pixels), gfx::S_OK);
        return f;
    }

    // Where a model point shows at host time t, in pixels.
    static glm::vec2 on_screen(float t, const gfx::Vec3& p) {
        // Row-vector order: the swim places the model in the world, then view and projection
        // follow, and TransformCoord divides by w to give normalized device coordinates.
        const gfx::Matrix all = gfx::MatrixMultiply(
            gfx::MatrixMultiply(dolphin_motion::swim_transform(t), dolphin_motion::camera_view()), dolphin_motion::camera_projection());
        const gfx::Vec3 ndc = gfx::Vec3TransformCoord(p, all);
        // Maps x from [-1, 1] to [0, width] and flips y so row 0 is the top: ndc (0, 0) lands at
        // (200, 150), ndc (1, 1) at (400, 0).
        return {(ndc.x + 1.0f) * 0.5f * width, (1.0f - ndc.y) * 0.5f * height};
    }

    const std::string earlier_root = host::data_root();
    std::unique_ptr<gfx::GlDevice> device;
    host::presenter host;
};

TEST_F(DolphinGl, ItShowsWhereItsSwimPutsIt) {
    dolphin d;
    d._mode = 1;
    ASSERT_EQ(d.init(device.get()), gfx::S_OK);
    for (const double t : {0.0, 2.0}) {
        SCOPED_TRACE("t = " + std::to_string(t));
        // advance takes a step, not a time, so the clock moves by t minus the current time and the
        // frame is drawn at the same t that on_screen uses.
        if (t > 0) host.advance(t - host.time());
        const frame_picture f = draw(d);
        // Sentinels beyond the frame, so the first drawn pixel sets all four edges.
        int left = width, right = -1, top = height, bottom = -1, count = 0;
        for (int y = 0; y < static_cast<int>(height); ++y)
            for (int x = 0; x < static_cast<int>(width); ++x)
                if (f.drawn(x, y)) {
                    ++count;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GT(count, 200);
        // From the beak's tip to the flukes, where the swim and the camera put them.
        const glm::vec2 beak = on_screen(static_cast<float>(t), {-100, -5, 0});
        const glm::vec2 middle = on_screen(static_cast<float>(t), {0, 0, 0});
        EXPECT_TRUE(f.drawn(static_cast<int>(middle.x), static_cast<int>(middle.y)));
        // The leftmost drawn column must be, to within 12 pixels, whichever of beak and middle
        // lies further left.
        EXPECT_NEAR(static_cast<float>(left), std::min(beak.x, middle.x), 12.0f);
        EXPECT_GT(right, static_cast<int>(middle.x) + 10);
        EXPECT_LT(top, static_cast<int>(middle.y));
        EXPECT_GT(bottom, static_cast<int>(middle.y));
        // Nothing far from it.
        EXPECT_FALSE(f.drawn(5, 5));
        EXPECT_FALSE(f.drawn(static_cast<int>(width) - 5, static_cast<int>(height) - 5));
    }
}

TEST_F(DolphinGl, TheTailFollowsTheBlendWeights) {
    dolphin d;
    ASSERT_EQ(d.init(device.get()), gfx::S_OK);
    const gfx::Vec4 up{1, 0, 0, 0}, level{0, 1, 0, 0}, down{0, 0, 1, 0};
    // The height (row) of the drawn pixels in the columns of the tail, on average.
    const float tail_x = on_screen(0.0f, {85, 0, 0}).x;
    // Averages the row of every drawn pixel in a 17-column band centred on the tail; a smaller
    // average is higher on screen, since row 0 is the top.
    const auto tail_row = [&](const frame_picture& f) {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < static_cast<int>(height); ++y)
            for (int x = static_cast<int>(tail_x) - 8; x <= static_cast<int>(tail_x) + 8; ++x)
                if (f.drawn(x, y)) {
                    sum += y;
                    ++count;
                }
        EXPECT_GT(count, 10);
        return count ? sum / count : 0.0;
    };
    // Each weight vector puts the whole blend on one key pose, in the x, y, z order of register 2.
    const double row_up = tail_row(draw(d, &up)), row_level = tail_row(draw(d, &level)), row_down = tail_row(draw(d, &down));
    // The 2-pixel margins require the first pose to lift the tail and the last to lower it,
    // compared with the middle pose.
    EXPECT_LT(row_up, row_level - 2.0);
    EXPECT_GT(row_down, row_level + 2.0);
    // Half way to an end, half way up.
    const gfx::Vec4 half_up{0.5f, 0.5f, 0, 0};
    const double row_half = tail_row(draw(d, &half_up));
    EXPECT_LT(row_half, row_level);
    EXPECT_GT(row_half, row_up);
}

TEST_F(DolphinGl, TheSecondPassDrawsOverTheFirstUnlessModeIsTwo) {
    dolphin d;
    ASSERT_EQ(d.init(device.get()), gfx::S_OK);
    // Both frames use the same host time, so only the second pass can make them differ.
    d._mode = 2;
    const frame_picture main_only = draw(d);
    d._mode = 1;
    const frame_picture both = draw(d);
    size_t drawn = 0, changed = 0;
    for (size_t i = 0; i < both.pixels.size(); ++i) {
        if ((both.pixels[i] & 0xFFFFFF) == 0) continue;
        ++drawn;
        if (both.pixels[i] != main_only.pixels[i]) ++changed;
    }
    ASSERT_GT(drawn, 200u);
    // More than a quarter of the dolphin's pixels must differ between the two frames.
    EXPECT_GT(changed, drawn / 4);
}

TEST_F(DolphinGl, AProgramTheDeviceCannotCompileEndsInitCleanly) {
    // init reads from this scratch copy of the data files; the written program uses an undeclared
    // name, so the device cannot compile it.
    dolphin_test::scratch_root root;
    root.write("effects/DolphinTween2.vsh", "void main() { gl_Position = nothing_here; }\n");
    dolphin d;
    testing::internal::CaptureStderr();
    const gfx::HRESULT hr = d.init(device.get());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gfx::Failed(hr));
    // The literal's doubled backslashes are single ones in the message.
    EXPECT_NE(said.find("dolphin: cannot make a vertex program of \\tavo\\effects\\DolphinTween2.vsh"), std::string::npos) << said;
    // Programs compiled before the failing one are let go of too: the set is not ready and the
    // main program is empty.
    EXPECT_FALSE(d.resources.ready());
    EXPECT_FALSE(d.resources.main_program);
}

}  // namespace
