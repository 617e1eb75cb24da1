// Screenshots are written whole or not at all: a full disk, a device that takes nothing or
// a place that takes no new file fails the write with a reason naming the file, and an
// older picture of that name stays byte for byte as it was.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "framework/grab.h"
#include "small_disk.h"

namespace {

namespace fs = std::filesystem;
using test_support::FileBytes;
using test_support::SmallDisk;

// Exercises WriteImageFile for PNG and BMP. A successful write must read back through stb_image
// pixel for pixel and replace an older file without leaving a temporary beside it. Each failure
// must return false, name the file in the error text and leave any older file exactly as it was.
// Every test gets a scratch directory named after the process id, made fresh in SetUp and removed
// in TearDown. The full-disk and read-only cases mount a small disk through SmallDisk and are
// skipped when it cannot be mounted.
framework::Image Picture(gfx::UINT width, gfx::UINT height) {
    framework::Image image;
    image.width = width;
    image.height = height;
    // Opaque alpha with a colour that changes per index: i x 0x030507 masked to 24 bits, so pixel
    // 1 is 0xFF030507 and pixel 2 is 0xFF060A0E, and a swapped channel shows.
    for (gfx::UINT i = 0; i < width * height; ++i) image.pixels.push_back(0xFF000000u | (i * 0x00030507u & 0xFFFFFFu));
    return image;
}

// Bytes no picture writer would produce.
std::string OlderPicture() {
    std::string bytes(3000, '\0');
    // i x 11 mod 253 fills 3000 bytes with a repeating pattern, so any leftover of it in a file is
    // detected by comparing bytes.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 11 % 253);
    return bytes;
}

// The stream is a temporary that is closed at the end of the statement, so the bytes are written
// before the next step.
void Put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::set<std::string> Listing(const fs::path& directory) {
    std::set<std::string> names;
    // Collects names only; a leftover temporary file would show up as an extra name.
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

class ImageFileTest : public ::testing::Test {
protected:
    // The process id in the name keeps test processes running at the same time apart.
    fs::path scratch_ = fs::temp_directory_path() / ("framework-image-file-" + std::to_string(::getpid()));
    void SetUp() override {
        // Clears anything left by an earlier run with the same id before recreating the directory.
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error-code form keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(scratch_, ignored);
    }
};

TEST_F(ImageFileTest, BothKindsReadBackAsThePictureAndReplaceAnOlderFile) {
    const framework::Image image = Picture(5, 3);
    for (const char* name : {"shot.png", "shot.bmp"}) {
        SCOPED_TRACE(name);
        const fs::path file = scratch_ / name;
        // An older file is put in place first, so the write has to replace an existing file.
        Put(file, OlderPicture());
        std::string error;
        ASSERT_TRUE(framework::WriteImageFile(file.string(), image, &error)) << error;
        int w = 0, h = 0, n = 0;
        // Asking for 3 channels makes stb_image return packed R, G, B bytes whatever the file
        // holds.
        stbi_uc* data = stbi_load(file.c_str(), &w, &h, &n, 3);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(w, 5);
        ASSERT_EQ(h, 3);
        for (int i = 0; i < w * h; ++i) {
            const std::uint32_t p = image.pixels[static_cast<std::size_t>(i)];
            // Red is bits 16 to 23 of the pixel, green bits 8 to 15 and blue bits 0 to 7; alpha is
            // not compared.
            EXPECT_EQ(data[3 * i], (p >> 16) & 0xFF) << i;
            EXPECT_EQ(data[3 * i + 1], (p >> 8) & 0xFF) << i;
            EXPECT_EQ(data[3 * i + 2], p & 0xFF) << i;
        }
        stbi_image_free(data);
    }
    EXPECT_EQ(Listing(scratch_), (std::set<std::string>{"shot.bmp", "shot.png"})) << "no temporary file left";
}

TEST_F(ImageFileTest, ADeviceThatTakesNothingFailsNamingTheFile) {
    // /dev/full has no picture extension; a link with one points at it, and is written
    // through, as a device cannot be replaced.
    const fs::path link = scratch_ / "full.png";
    fs::create_symlink("/dev/full", link);
    std::string error;
    // Cleared so the ENOSPC check below reflects this write only.
    errno = 0;
    EXPECT_FALSE(framework::WriteImageFile(link.string(), Picture(64, 64), &error));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_NE(error.find(link.string()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(ImageFileTest, AFullDiskFailsAndLeavesTheOlderPictureByteForByte) {
    std::string why;
    // A 64 KiB disk; Mount fills why and returns null when the disk cannot be made, and the test
    // is then skipped.
    const std::unique_ptr<SmallDisk> disk = SmallDisk::Mount(scratch_ / "disk", 64 * 1024, &why);
    if (!disk) GTEST_SKIP() << why;
    const fs::path file = disk->Path() / "shot.png";
    Put(file, OlderPicture());
    // The filler takes the space that remains after the older picture.
    ASSERT_TRUE(disk->Fill("filler"));

    std::string error;
    errno = 0;
    // Noise does not compress: far more than the disk has left.
    framework::Image noise = Picture(128, 128);
    std::uint32_t state = 12345;
    // A linear congruential step from seed 12345 gives every pixel, alpha included, pseudo-random
    // bits.
    for (std::uint32_t& p : noise.pixels) p = (state = state * 1664525u + 1013904223u);
    EXPECT_FALSE(framework::WriteImageFile(file.string(), noise, &error));
    EXPECT_EQ(errno, ENOSPC) << error;
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    // Byte-for-byte equality shows nothing was written into the old file in place.
    EXPECT_EQ(FileBytes(file), OlderPicture());
    EXPECT_EQ(Listing(disk->Path()), (std::set<std::string>{"filler", "shot.png"})) << "no temporary file left";
}

TEST_F(ImageFileTest, APlaceThatTakesNoNewFileFailsAndLeavesTheOlderPicture) {
    std::string why;
    const std::unique_ptr<SmallDisk> disk = SmallDisk::Mount(scratch_ / "disk", 64 * 1024, &why);
    if (!disk) GTEST_SKIP() << why;
    const fs::path file = disk->Path() / "shot.bmp";
    Put(file, OlderPicture());
    if (!disk->MakeReadOnly()) GTEST_SKIP() << "the tmpfs cannot be made read-only";

    std::string error;
    EXPECT_FALSE(framework::WriteImageFile(file.string(), Picture(8, 8), &error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(FileBytes(file), OlderPicture());
    // A parent directory that does not exist also fails, and the writer does not create it.
    EXPECT_FALSE(framework::WriteImageFile((scratch_ / "no-such-dir" / "shot.png").string(), Picture(8, 8), &error));
    EXPECT_NE(error.find("no-such-dir/shot.png"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(scratch_ / "no-such-dir"));
}

}  // namespace
