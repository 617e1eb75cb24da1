// Building blocks drawn by the OpenGL device through the host, as the player shows them:
// the screen quad's picture the right way up over the whole view, the cylinder's texture
// projected from the camera, and the logo's word where the logo stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "blocks/cylinder.h"
#include "blocks/screen_quad.h"
#include "blocks/text_logo.h"
#include "gfx/gl_device.h"
#include "gfx/readback.h"
#include "host/presenter.h"

namespace {

constexpr gfx::UINT width = 160, height = 120;
// The picture the blocks are given: red, green on the top row; blue, white below.
constexpr std::uint32_t texels[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};

struct pixel {
    int r, g, b;
};
pixel channels(std::uint32_t argb) {
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)};
}

class BlocksGl : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device = gfx::GlDevice::CreateHidden(width, height, &error);
        ASSERT_TRUE(device) << error;
        host.attach(device.get(), width, height);
        ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &picture), gfx::S_OK);
        gfx::LockedRect locked;
        ASSERT_EQ(picture->LockRect(0, &locked, nullptr, 0), gfx::S_OK);
        for (int row = 0; row < 2; ++row)
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + row * locked.Pitch, texels[row], sizeof texels[row]);
        ASSERT_EQ(picture->UnlockRect(0), gfx::S_OK);
        // The host hands the scene it shows this picture in place of the live video, on
        // black: no backdrop behind it.
        dxscene::_captures(0, picture);
        backdrop_before = dxscene::_backdrop(-1);
        dxscene::_backdrop(0);
    }
    void TearDown() override {
        host.show(nullptr);
        host.detach();
        dxscene::_embedded = 0;
        dxscene::_backdrop(backdrop_before);
        cylinder::shared().vertices.Reset();
    }
    // Shows `scene` for one frame and reads what it drew (0xAARRGGBB, row 0 at the top).
    std::vector<std::uint32_t> show(dxscene* scene) {
        host.show(scene);
        EXPECT_EQ(host.frame(), gfx::S_OK);
        std::vector<std::uint32_t> pixels;
        EXPECT_EQ(gfx::ReadBackBuffer(*device, width, height, pixels), gfx::S_OK);
        return pixels;
    }
    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, float x, float y) {
        const auto col = std::clamp(static_cast<int>(x), 0, static_cast<int>(width) - 1);
        const auto row = std::clamp(static_cast<int>(y), 0, static_cast<int>(height) - 1);
        return pixels[static_cast<size_t>(row) * width + static_cast<size_t>(col)];
    }
    // Where a point of the world lands in the view of the host's camera, in pixels.
    gfx::Vec2 on_screen(const gfx::Vec3& world) {
        gfx::Matrix view, projection;
        device->GetTransform(gfx::TS_VIEW, &view);
        device->GetTransform(gfx::TS_PROJECTION, &projection);
        const gfx::Vec3 clip = gfx::Vec3TransformCoord(world, gfx::MatrixMultiply(view, projection));
        return {(clip.x + 1.0f) / 2.0f * width, (1.0f - clip.y) / 2.0f * height};
    }

    std::unique_ptr<gfx::GlDevice> device;
    host::presenter host;
    gfx::Ref<gfx::Texture> picture;
    int backdrop_before = 1;
};

TEST_F(BlocksGl, TheScreenQuadShowsThePictureUprightOverTheWholeView) {
    screen_quad quad(nullptr);
    const auto pixels = show(&quad);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const float x = (col * 2 + 1) * width / 4.0f, y = (row * 2 + 1) * height / 4.0f;
            EXPECT_EQ(at(pixels, x, y) | 0xFF000000u, texels[row][col]) << "quarter " << row << ", " << col;
        }
    // Edge to edge.
    EXPECT_EQ(at(pixels, 0, 0) | 0xFF000000u, texels[0][0]);
    EXPECT_EQ(at(pixels, width - 1, height - 1) | 0xFF000000u, texels[1][1]);
}

TEST_F(BlocksGl, TheCylinderShowsTheTopOfThePictureLeftAndRightOfTheViewAxis) {
    dxscene::_embedded = 1;
    cylinder spinning(0);
    const auto pixels = show(&spinning);
    // The near side of the cylinder (radius 1 about x = 0, z = -1.5), halfway up (y = 1):
    // camera-space y 1 reads the texture's top row, x < 0 its left column.
    const float near_z = -1.5f - 0.8f;
    const gfx::Vec2 left = on_screen({-0.6f, 1.0f, near_z}), right = on_screen({0.6f, 1.0f, near_z});
    const pixel l = channels(at(pixels, left.x, left.y)), r = channels(at(pixels, right.x, right.y));
    // Red and green, darkened by the strip's colours (white below, grey above).
    EXPECT_GT(l.r, 0x60);
    EXPECT_LT(l.g, 0x20);
    EXPECT_LT(l.b, 0x20);
    EXPECT_GT(r.g, 0x60);
    EXPECT_LT(r.r, 0x20);
    EXPECT_LT(r.b, 0x20);
    // Nothing beside it.
    const gfx::Vec2 beside = on_screen({-3.0f, 1.0f, near_z});
    EXPECT_EQ(at(pixels, beside.x, beside.y) & 0xFFFFFFu, 0u);
}

TEST_F(BlocksGl, TheLogoDrawsItsWordWhereItStands) {
    text_logo logo("Tavo");
    // Where it stands, but large enough to cover many pixels of this small view.
    logo.scale(4.0f);
    const auto pixels = show(&logo);
    ASSERT_FALSE(logo.shape.empty());

    // The word's box, placed as the logo is, on the screen.
    gfx::Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (const auto& v : logo.shape.vertices) {
        low = glm::min(low, gfx::Vec3{v.position.x, v.position.y, v.position.z});
        high = glm::max(high, gfx::Vec3{v.position.x, v.position.y, v.position.z});
    }
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int k = 0; k < 8; ++k) {
        const gfx::Vec3 corner{k & 1 ? high.x : low.x, k & 2 ? high.y : low.y, k & 4 ? high.z : low.z};
        const gfx::Vec2 p = on_screen(gfx::Vec3TransformCoord(corner, logo.local_transform()));
        left = std::min(left, p.x), right = std::max(right, p.x), top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    int inside = 0, outside = 0;
    for (gfx::UINT y = 0; y < height; ++y)
        for (gfx::UINT x = 0; x < width; ++x) {
            if ((pixels[y * width + x] & 0xFFFFFFu) == 0) continue;
            const bool in_box = x + 1.0f >= left && x <= right + 1.0f && y + 1.0f >= top && y <= bottom + 1.0f;
            (in_box ? inside : outside)++;
        }
    EXPECT_GT(inside, 100) << "the word is drawn";
    EXPECT_EQ(outside, 0) << "nothing is drawn away from the word";
}

}  // namespace
