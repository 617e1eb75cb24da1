#include "plink_gl_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "framework/device_factory.h"
#include "framework/message.h"
#include "framework/run_options.h"
#include "gfx/readback.h"
#include "texture/texture.h"
#include "texture/texture_files.h"

namespace plink::testing {

void WriteSplashPicture() {
    constexpr int Size = 16;
    std::vector<unsigned char> pixels(Size * Size * 3);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            // The TGA writer puts the rows out first row first under the bottom-up origin, so
            // the picture read back has the last row written on top.
            const std::uint32_t c = SplashQuarters[y < Size / 2 ? 1 : 0][x < Size / 2 ? 0 : 1];
            unsigned char* p = &pixels[static_cast<std::size_t>((y * Size + x) * 3)];
            p[0] = static_cast<unsigned char>(Red(c));
            p[1] = static_cast<unsigned char>(Green(c));
            p[2] = static_cast<unsigned char>(Blue(c));
        }
    }
    Texture image("splash.tga", Size, Size, false, pixels.data());
    SaveTexture("splash.tga", image);
}

GlDemo::GlDemo(bool holdMaps) {
    g_NextTexture = 1;
    app_ = std::make_unique<HeldMapsDemo>();
    app_->SetDeviceFactory(framework::MakeGlDeviceFactory());
    framework::RunOptions options;
    options.headless = true;  // no window of its own: the device draws on a hidden one
    options.fixedStep = 1.0 / 60.0;
    created_ = app_->Create(options);
    if (gfx::Failed(created_)) return;
    Char(U'h');
    if (!holdMaps) return;
    app_->held = true;
    ShowDrops({});
}

GlDemo::~GlDemo() {
    if (app_) app_->Cleanup();
}

void GlDemo::Command(unsigned command) { app_->SendMessage(framework::Message::Command(command)); }

void GlDemo::Char(char32_t c) { app_->SendMessage(framework::Message::Char(c)); }

void GlDemo::ShowDrops(std::initializer_list<TestDrop> drops) {
    CPlinkApp& app = *app_;
    app.CPlinkApp::ClearOffsetMaps();
    for (const TestDrop& d : drops) EXPECT_TRUE(app.CPlinkApp::PlaceDrop(d.layer, d.x, d.y, d.angle, d.size, false));
    app.CPlinkApp::UploadOffsetMaps();
}

void GlDemo::FillWetAreas(gfx::Color color) {
    gfx::Device& device = app_->Device();
    gfx::Ref<gfx::Surface> back, wet;
    ASSERT_EQ(device.GetRenderTarget(0, &back), gfx::S_OK);
    ASSERT_EQ(app_->WetAreasTexture()->GetSurfaceLevel(0, &wet), gfx::S_OK);
    ASSERT_EQ(device.SetRenderTarget(0, wet), gfx::S_OK);
    EXPECT_EQ(device.Clear(gfx::CLEAR_TARGET, color, 1.0f, 0), gfx::S_OK);
    ASSERT_EQ(device.SetRenderTarget(0, back), gfx::S_OK);
}

Image GlDemo::WetAreas() {
    Image image;
    gfx::Ref<gfx::Surface> wet;
    EXPECT_EQ(app_->WetAreasTexture()->GetSurfaceLevel(0, &wet), gfx::S_OK);
    if (!wet) return image;
    image.width = image.height = 256;
    EXPECT_EQ(gfx::ReadRenderTarget(app_->Device(), *wet, 256, 256, image.pixels), gfx::S_OK);
    return image;
}

Image GlDemo::Screen(gfx::UINT width, gfx::UINT height) {
    Image image;
    image.width = width;
    image.height = height;
    EXPECT_EQ(gfx::ReadBackBuffer(app_->Device(), width, height, image.pixels), gfx::S_OK);
    return image;
}

ScreenPoint QuadOnScreen(double u, double v) {
    // At the quad's distance the view is 2 x 2.5 tan(22.5 degrees) high, over 300 pixels;
    // the eye looks down -z, so the quad's +x is on the left of the screen and +y at the top.
    const double pixelsPerUnit = 150.0 / (2.5 * std::tan(std::numbers::pi / 8.0));
    return {200.0 - pixelsPerUnit * (2.0 * u - 1.0), 150.0 - pixelsPerUnit * (2.0 * v - 1.0)};
}

std::string Keep(const Image& image, const std::string& name) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("plink-" + name + ".png");
    std::string error;
    framework::WriteImageFile(path.string(), image, &error);
    return path.string();
}

}  // namespace plink::testing
