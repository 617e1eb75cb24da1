// Textures by host path: one file read once per device whatever the spelling, its own
// texture on another device, clear failures, and the presenter letting go of them.
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/memory_device.h"
#include "gfx/recording_device.h"
#include "host/image.h"
#include "host/loc.h"
#include "host/presenter.h"
#include "host/texture_loader.h"

namespace {

namespace fs = std::filesystem;

// A 3 x 2 picture whose every pixel differs: red = 10 x + 1, green = 100 + y, blue 7.
constexpr int picture_width = 3, picture_height = 2;
// For x = 0, 1, 2 red is 1, 11, 21. For y = 0, 1 green is 100, 101.
std::uint8_t red_at(int x) { return static_cast<std::uint8_t>(10 * x + 1); }
std::uint8_t green_at(int y) { return static_cast<std::uint8_t>(100 + y); }

struct TextureLoader : ::testing::Test {
    void SetUp() override {
        // Saved here and put back in TearDown, so later tests see the data root they expect.
        saved_root = host::data_root();
        root = fs::temp_directory_path() / ("tavo-textures-" + std::to_string(::getpid()));
        fs::create_directories(root / "Media");
        // Rows top first, three bytes per pixel, with no padding between rows.
        std::uint8_t rgb[picture_width * picture_height * 3];
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x) {
                std::uint8_t* p = rgb + 3 * (y * picture_width + x);
                p[0] = red_at(x);
                p[1] = green_at(y);
                p[2] = 7;
            }
        // Row stride is width × 3 bytes, matching the buffer above.
        ASSERT_TRUE(stbi_write_png((root / "Media" / "Katrel.png").c_str(), picture_width, picture_height, 3, rgb, picture_width * 3));
        // A file with a picture's name but text inside, for the failure test.
        std::ofstream(root / "Media" / "broken.png") << "not a picture at all";
        // From here on, paths beginning \tavo resolve under this temporary root.
        host::set_data_root(root.string());
    }
    void TearDown() override {
        // Both devices' caches are emptied, so no texture outlives the test.
        host::release_textures(&device);
        host::release_textures(&other);
        host::set_data_root(saved_root);
        fs::remove_all(root);
    }

    std::string saved_root;
    fs::path root;
    // Records each call made to it, so tests can count CreateTexture.
    gfx::RecordingDevice device;
    gfx::RecordingDevice other;
};

TEST_F(TextureLoader, EverySpellingOfOneFileGivesTheSameTextureLoadedOnce) {
    // Each spelling varies something: backslashes, a drive letter, a file: prefix, letter case, or
    // a "." segment. All of them must name root/Media/Katrel.png.
    const char* spellings[] = {
        "\\tavo\\media\\katrel.png",
        "d:\\tavo\\media\\katrel.png",
        "file:/tavo/Media/KATREL.PNG",
        "/TAVO/media/./Katrel.png",
    };
    gfx::Ref<gfx::Texture> first;
    ASSERT_EQ(host::load_texture(&device, spellings[0], &first), gfx::S_OK);
    ASSERT_TRUE(first);
    // The loop includes the first spelling again.
    for (const char* spelling : spellings) {
        SCOPED_TRACE(spelling);
        gfx::Ref<gfx::Texture> again;
        ASSERT_EQ(host::load_texture(&device, spelling, &again), gfx::S_OK);
        EXPECT_EQ(again.Get(), first.Get());
    }
    // Five successful loads, but only one texture was created.
    EXPECT_EQ(device.Count("CreateTexture"), 1u);
}

TEST_F(TextureLoader, ThePictureBecomesAManagedA8R8G8B8TextureOfOneLevelRowZeroAtTheTop) {
    gfx::Ref<gfx::Texture> texture;
    ASSERT_EQ(host::load_texture(&device, "\\tavo\\media\\katrel.png", &texture), gfx::S_OK);
    EXPECT_EQ(texture->LevelCount(), 1u);
    gfx::SurfaceDesc desc;
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), gfx::S_OK);
    EXPECT_EQ(desc.format, gfx::FMT_A8R8G8B8);
    EXPECT_EQ(desc.pool, gfx::POOL_MANAGED);
    EXPECT_EQ(desc.width, static_cast<gfx::UINT>(picture_width));
    EXPECT_EQ(desc.height, static_cast<gfx::UINT>(picture_height));
    gfx::LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, gfx::LOCK_READONLY), gfx::S_OK);
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x) {
            // A8R8G8B8 lies in memory as B, G, R, A. Rows are stepped by Pitch, which may exceed 4
            // × width.
            const auto* p = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + 4 * x;  // B G R A
            EXPECT_EQ(p[0], 7);
            EXPECT_EQ(p[1], green_at(y));
            EXPECT_EQ(p[2], red_at(x));
            // The picture has no alpha channel, so every pixel comes out opaque.
            EXPECT_EQ(p[3], 255);
        }
    texture->UnlockRect(0);
}

TEST_F(TextureLoader, AnotherDeviceGetsATextureOfItsOwn) {
    gfx::Ref<gfx::Texture> mine, theirs;
    ASSERT_EQ(host::load_texture(&device, "\\tavo\\media\\katrel.png", &mine), gfx::S_OK);
    ASSERT_EQ(host::load_texture(&other, "\\tavo\\media\\katrel.png", &theirs), gfx::S_OK);
    // The cache is kept per device, so each device gets its own object and its own CreateTexture.
    EXPECT_NE(mine.Get(), theirs.Get());
    EXPECT_EQ(theirs->GetDevice(), &other);
    EXPECT_EQ(device.Count("CreateTexture"), 1u);
    EXPECT_EQ(other.Count("CreateTexture"), 1u);
}

TEST_F(TextureLoader, ReleasingADeviceTexturesMakesTheNextLoadReadTheFileAgain) {
    gfx::Ref<gfx::Texture> before, after, theirs;
    ASSERT_EQ(host::load_texture(&device, "\\tavo\\media\\katrel.png", &before), gfx::S_OK);
    ASSERT_EQ(host::load_texture(&other, "\\tavo\\media\\katrel.png", &theirs), gfx::S_OK);
    // This count includes the cache's own reference.
    const gfx::UINT held = before->RefCount();
    host::release_textures(&device);
    EXPECT_EQ(before->RefCount(), held - 1);  // the cache's reference went, ours stays
    ASSERT_EQ(host::load_texture(&device, "\\tavo\\media\\katrel.png", &after), gfx::S_OK);
    // The cache no longer holds the texture, so the file is read again into a new one.
    EXPECT_NE(after.Get(), before.Get());
    EXPECT_EQ(device.Count("CreateTexture"), 2u);
    gfx::Ref<gfx::Texture> still;  // the other device's cache is untouched
    ASSERT_EQ(host::load_texture(&other, "\\tavo\\media\\katrel.png", &still), gfx::S_OK);
    EXPECT_EQ(still.Get(), theirs.Get());
}

TEST_F(TextureLoader, FailuresGiveTheirCodeAndOneLineNamingThePath) {
    // What is no plain picture file: a FIFO (never waited on), a link loop, and pictures
    // shorter than their headers say (a BMP and a TGA cut in the middle of their pixels).
    ::mkfifo((root / "Media" / "fifo.png").c_str(), 0600);
    // The link points at itself, so resolving it loops.
    fs::create_symlink(root / "Media" / "loop.png", root / "Media" / "loop.png");
    std::uint8_t pixels[4 * 4 * 3] = {};
    ASSERT_TRUE(stbi_write_bmp((root / "Media" / "whole.bmp").c_str(), 4, 4, 3, pixels));
    // With RLE off, the TGA holds raw pixels, so cutting 10 bytes cuts into the pixel data. RLE is
    // switched back on right after.
    stbi_write_tga_with_rle = 0;
    ASSERT_TRUE(stbi_write_tga((root / "Media" / "whole.tga").c_str(), 4, 4, 3, pixels));
    stbi_write_tga_with_rle = 1;
    for (const char* name : {"whole.bmp", "whole.tga"}) {
        const fs::path whole = root / "Media" / name;
        fs::copy_file(whole, root / "Media" / ("cut-" + std::string(name)));
        // Each copy is 10 bytes shorter than its whole file.
        fs::resize_file(root / "Media" / ("cut-" + std::string(name)), fs::file_size(whole) - 10);
    }
    struct failure_case {
        const char* path;
        gfx::HRESULT expected;
        const char* says;
    };
    // Each case gives the path, its code and a phrase its message must contain. An empty phrase,
    // as for broken.png, matches any message.
    const failure_case cases[] = {
        {"\\tavo\\media\\missing.png", gfx::E_FILE_NOT_FOUND, "no such file"},
        {"\\tavo\\nowhere\\katrel.png", gfx::E_FILE_NOT_FOUND, "no such file"},
        {"\\tavo\\media\\broken.png", gfx::E_FAIL, ""},
        {"\\tavo\\media", gfx::E_FAIL, "is a directory"},
        {"\\tavo\\media\\fifo.png", gfx::E_FAIL, "is a FIFO, not a file"},
        {"\\tavo\\media\\loop.png", gfx::E_FAIL, "too many levels of symbolic links"},
        {"\\tavo\\media\\cut-whole.bmp", gfx::E_FAIL, "truncated"},
        {"\\tavo\\media\\cut-whole.tga", gfx::E_FAIL, "truncated"},
        {"\\tavo\\..\\media\\katrel.png", gfx::E_INVALIDARG, "leaves the data root"},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.path);
        gfx::Ref<gfx::Texture> texture;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(host::load_texture(&device, c.path, &texture), c.expected);
        const std::string said = ::testing::internal::GetCapturedStderr();
        // On failure, the output is left empty.
        EXPECT_FALSE(texture);
        EXPECT_NE(said.find(c.path), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // Exactly one line for each failure.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    // The whole ones read.
    for (const char* whole : {"\\tavo\\media\\whole.bmp", "\\tavo\\media\\whole.tga"}) {
        gfx::Ref<gfx::Texture> texture;
        EXPECT_EQ(host::load_texture(&device, whole, &texture), gfx::S_OK) << whole;
    }
    // This is the HRESULT form of the Win32 "file not found" error.
    EXPECT_EQ(static_cast<std::uint32_t>(gfx::E_FILE_NOT_FOUND), 0x80070002u);
    // Only the two whole files made textures. None of the failures created one.
    EXPECT_EQ(device.Count("CreateTexture"), 2u);
}

TEST_F(TextureLoader, NullArgumentsAreRefused) {
    gfx::Ref<gfx::Texture> texture;
    ::testing::internal::CaptureStderr();
    // Null device, null path and null output are each refused before any file is read.
    EXPECT_EQ(host::load_texture(nullptr, "\\tavo\\media\\katrel.png", &texture), gfx::ERR_INVALIDCALL);
    EXPECT_EQ(host::load_texture(&device, nullptr, &texture), gfx::ERR_INVALIDCALL);
    EXPECT_EQ(host::load_texture(&device, "\\tavo\\media\\katrel.png", nullptr), gfx::ERR_INVALIDCALL);
    ::testing::internal::GetCapturedStderr();
    host::release_textures(nullptr);  // nothing to let go of; no harm
}

// Textures of the test picture's size the device was asked for (the presenter makes others,
// such as its font's).
std::size_t pictures_made(const gfx::RecordingDevice& device) {
    // Counts CreateTexture calls whose first two arguments are 3 and 2. Each match adds a bool, 1
    // or 0.
    std::size_t n = 0;
    for (const auto& call : device.CallsTo("CreateTexture"))
        n += call.args.size() > 1 && call.args[0] == std::to_string(picture_width) && call.args[1] == std::to_string(picture_height);
    return n;
}

// The host's picture scenes read through the same cache, and the presenter lets go of the
// device's textures when it lets go of the device.
TEST_F(TextureLoader, PictureScenesShareTheCacheAndThePresenterEmptiesItOnDetach) {
    // Built outside the presenter's scope, so the scene outlives the presenter that shows it.
    image picture("\\tavo\\media\\katrel.png");
    {
        host::presenter presenter;
        presenter.attach(&device, 400, 300);
        presenter.show(&picture);
        presenter.advance(0.1);
        ASSERT_EQ(presenter.frame(), gfx::S_OK);
        gfx::Ref<gfx::Texture> texture;
        // The picture scene has already loaded this path, so this call gets the cached texture and
        // no second 3 x 2 texture is made.
        ASSERT_EQ(host::load_texture(&device, "\\tavo\\media\\katrel.png", &texture), gfx::S_OK);
        EXPECT_EQ(pictures_made(device), 1u);
        const gfx::UINT held = texture->RefCount();
        // Detaching lets go of the device's cached textures, so this reference falls.
        presenter.detach();
        EXPECT_LT(texture->RefCount(), held);  // the cache let go
        // Stops showing the picture before the presenter is destroyed.
        presenter.show(nullptr);
    }
    gfx::Ref<gfx::Texture> fresh;
    // The cache was emptied on detach, so this load reads the file again and makes a second
    // picture.
    ASSERT_EQ(host::load_texture(&device, "\\tavo\\media\\katrel.png", &fresh), gfx::S_OK);
    EXPECT_EQ(pictures_made(device), 2u);
}

}  // namespace
