// Listeners told when the host lets go of a device: by release_textures and by the
// presenter detaching the device, once each, after the host's own pictures have gone.
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/memory_device.h"
#include "host/device_release.h"
#include "host/loc.h"
#include "host/presenter.h"
#include "host/texture_loader.h"

namespace {

namespace fs = std::filesystem;

struct told {
    gfx::Device* device;
    size_t live_objects;  // of the memory device then, or 0 for another device
};

std::vector<told> first_heard, second_heard;
gfx::MemoryDevice* watched = nullptr;

void note(std::vector<told>& heard, gfx::Device* device) {
    heard.push_back({device, device == watched ? watched->LiveObjectCount() : 0});
}
void first_listener(gfx::Device* device) { note(first_heard, device); }
void second_listener(gfx::Device* device) { note(second_heard, device); }

struct DeviceRelease : testing::Test {
    void SetUp() override {
        first_heard.clear();
        second_heard.clear();
        watched = &device;
        host::add_device_release_listener(&first_listener);
        host::add_device_release_listener(&second_listener);
    }
    void TearDown() override {
        host::remove_device_release_listener(&first_listener);
        host::remove_device_release_listener(&second_listener);
        host::release_textures(&device);
        watched = nullptr;
    }
    gfx::MemoryDevice device, other;
};

TEST_F(DeviceRelease, ReleasingTexturesTellsEveryListenerOnceAboutThatDevice) {
    host::add_device_release_listener(&first_listener);  // again: still once
    host::release_textures(&other);
    ASSERT_EQ(first_heard.size(), 1u);
    ASSERT_EQ(second_heard.size(), 1u);
    EXPECT_EQ(first_heard[0].device, &other);
    EXPECT_EQ(second_heard[0].device, &other);

    host::release_textures(nullptr);  // no device: nobody is told
    EXPECT_EQ(first_heard.size(), 1u);

    host::remove_device_release_listener(&first_listener);
    host::remove_device_release_listener(&first_listener);  // not there any more: no harm
    host::release_textures(&device);
    EXPECT_EQ(first_heard.size(), 1u);
    ASSERT_EQ(second_heard.size(), 2u);
    EXPECT_EQ(second_heard[1].device, &device);
}

TEST_F(DeviceRelease, TheListenersHearAfterTheHostsPicturesOfTheDeviceHaveGone) {
    const std::string earlier_root = host::data_root();
    const fs::path root = fs::temp_directory_path() / ("tavo-device-release-" + std::to_string(::getpid()));
    fs::create_directories(root);
    const std::uint8_t pixel[3] = {1, 2, 3};
    ASSERT_TRUE(stbi_write_png((root / "one.png").c_str(), 1, 1, 3, pixel, 3));
    host::set_data_root(root.string());
    {
        gfx::Ref<gfx::Texture> texture;
        ASSERT_EQ(host::load_texture(&device, "one.png", &texture), gfx::S_OK);
    }
    ASSERT_EQ(device.LiveObjectCount(), 1u);  // the host's cache holds it
    host::release_textures(&device);
    ASSERT_EQ(first_heard.size(), 1u);
    EXPECT_EQ(first_heard[0].live_objects, 0u);
    host::set_data_root(earlier_root);
    fs::remove_all(root);
}

TEST_F(DeviceRelease, ThePresenterTellsThemWhenItLetsGoOfItsDevice) {
    {
        host::presenter host;
        host.attach(&device, 64, 64);
        EXPECT_TRUE(first_heard.empty());
        host.attach(&other, 64, 64);  // another device: the first is let go of
        ASSERT_EQ(first_heard.size(), 1u);
        EXPECT_EQ(first_heard[0].device, &device);
    }  // the presenter going lets go of the device it has
    ASSERT_EQ(first_heard.size(), 2u);
    EXPECT_EQ(first_heard[1].device, &other);
}

}  // namespace
