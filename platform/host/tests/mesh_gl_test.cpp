// Meshes and 3D text drawn by the OpenGL device: the vertex layout, subsets and winding as
// the device draws them, with its default culling of counter-clockwise triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gl_device.h"
#include "gfx/readback.h"
#include "host/mesh.h"
#include "host/text_mesh.h"

namespace {

constexpr gfx::UINT size = 64;

struct MeshGl : ::testing::Test {
    void SetUp() override {
        std::string error;
        device = gfx::GlDevice::CreateHidden(size, size, &error);
        ASSERT_TRUE(device) << error;
        const gfx::Matrix identity = gfx::MatrixIdentity();
        device->SetTransform(gfx::TS_VIEW, &identity);
        device->SetTransform(gfx::TS_PROJECTION, &identity);
        device->SetTransform(gfx::TS_WORLD, &identity);
        device->SetRenderState(gfx::RS_LIGHTING, 0);
        device->SetRenderState(gfx::RS_ZENABLE, 0);
    }

    // Clears to black, draws, and reads the back buffer (0xAARRGGBB, row 0 at the top).
    template <class Draw>
    std::vector<std::uint32_t> frame(Draw draw) {
        EXPECT_EQ(device->Clear(gfx::CLEAR_TARGET, 0xFF000000, 1.0f, 0), gfx::S_OK);
        EXPECT_EQ(device->BeginScene(), gfx::S_OK);
        draw();
        EXPECT_EQ(device->EndScene(), gfx::S_OK);
        std::vector<std::uint32_t> pixels;
        EXPECT_EQ(gfx::ReadBackBuffer(*device, size, size, pixels), gfx::S_OK);
        return pixels;
    }
    static bool lit(const std::vector<std::uint32_t>& pixels, gfx::UINT x, gfx::UINT y) { return (pixels[y * size + x] & 0xFF) > 0x80; }

    std::unique_ptr<gfx::GlDevice> device;
};

// Two quads in clip space, clockwise seen from the viewer: the left half of the view is
// attribute 0, the right half attribute 1.
host::mesh_data halves() {
    host::mesh_data data;
    const float xs[] = {-1.0f, 0.0f, 1.0f};
    for (const float x : xs)
        for (const float y : {-1.0f, 1.0f}) data.vertices.push_back({{x, y, 0.5f}, {0, 0, -1}, 0, 0});
    // Vertex 2 i is (x_i, -1), 2 i + 1 is (x_i, 1).
    data.indices = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
    data.attributes = {0, 0, 1, 1};
    return data;
}

TEST_F(MeshGl, EachSubsetDrawsItsOwnTriangles) {
    host::mesh mesh;
    ASSERT_EQ(mesh.create(device.get(), halves()), gfx::S_OK);
    const auto left = frame([&] { EXPECT_EQ(mesh.draw_subset(device.get(), 0), gfx::S_OK); });
    EXPECT_TRUE(lit(left, 8, 32));
    EXPECT_FALSE(lit(left, 56, 32));
    const auto both = frame([&] {
        EXPECT_EQ(mesh.draw_subset(device.get(), 0), gfx::S_OK);
        EXPECT_EQ(mesh.draw_subset(device.get(), 1), gfx::S_OK);
    });
    EXPECT_TRUE(lit(both, 8, 32));
    EXPECT_TRUE(lit(both, 56, 32));
}

// An "O" scaled to fill the view, lit by a light shining along +z: its front shows lit
// (clockwise, so not culled, and facing the light), its hole does not show.
TEST_F(MeshGl, TextShowsItsLitFrontWithTheHoleOpen) {
    host::mesh_data data;
    ASSERT_EQ(host::text_mesh("Arial", "O", 0.005f, 0.2f, &data), gfx::S_OK);
    float low_x = 1e9f, high_x = -1e9f, low_y = 1e9f, high_y = -1e9f;
    for (const host::mesh_vertex& v : data.vertices) {
        low_x = std::min(low_x, v.position.x), high_x = std::max(high_x, v.position.x);
        low_y = std::min(low_y, v.position.y), high_y = std::max(high_y, v.position.y);
    }
    const float scale = 1.6f / std::max(high_x - low_x, high_y - low_y);
    const gfx::Matrix world = gfx::MatrixMultiply(gfx::MatrixTranslation(-(low_x + high_x) / 2, -(low_y + high_y) / 2, 0.0f),
                                                  gfx::MatrixScaling(scale, scale, 1.0f));
    device->SetTransform(gfx::TS_WORLD, &world);
    gfx::Light light;
    light.Type = gfx::LIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    gfx::Material material;
    material.Diffuse = {1, 1, 1, 1};
    ASSERT_EQ(device->SetLight(0, &light), gfx::S_OK);
    ASSERT_EQ(device->LightEnable(0, 1), gfx::S_OK);
    ASSERT_EQ(device->SetMaterial(&material), gfx::S_OK);
    device->SetRenderState(gfx::RS_LIGHTING, 1);
    host::mesh mesh;
    ASSERT_EQ(mesh.create(device.get(), data), gfx::S_OK);
    const auto pixels = frame([&] { EXPECT_EQ(mesh.draw_subset(device.get(), 0), gfx::S_OK); });
    EXPECT_FALSE(lit(pixels, 32, 32));  // the hole
    EXPECT_TRUE(lit(pixels, 8, 32));    // the ring, left and right
    EXPECT_TRUE(lit(pixels, 55, 32));
    EXPECT_FALSE(lit(pixels, 1, 1));  // outside the letter
}

}  // namespace
