/*
 * Tests ScreenCapture::SaveBitmap, which grabs a client area and writes it as screencap.bmp in the
 * working directory. The file is read back as raw bytes, and U32At and U16At decode its
 * little-endian header fields. The tests cover the 32-bit bottom-up layout, the padded image size,
 * replacing an older file, failed or empty grabs, and unwritable targets. On a full disk the older
 * file must stay unchanged and the error must be logged.
 */
#include "capture/screen_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "capture/bmp_file.h"
#include "capture_fixtures.h"
#include "small_disk.h"

namespace plink {
namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian, as BMP stores its fields: bytes 36 00 00 00 give 54. at() throws on a short file,
// so the test fails instead of reading past the end.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at)) | static_cast<std::uint32_t>(b.at(at + 1)) << 8 |
           static_cast<std::uint32_t>(b.at(at + 2)) << 16 | static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}
std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

// A 3 x 2 client area with a different pixel everywhere, so any mix-up of rows, columns or
// byte order shows.
ClientAreaSource SixPixels(int& grabs) {
    // Pixel i (from 0) is 0x80 alpha with (i + 1) x 0x010203, so red, green and blue are i + 1,
    // 2(i + 1) and 3(i + 1). For example, the fourth pixel is 0x8004080C.
    return [&grabs](int width, int height) {
        ++grabs;
        ClientAreaGrab grab;
        grab.image = {width, height, {}};
        for (int i = 0; i < width * height; ++i)
            grab.image.pixels.push_back(0x80000000u | static_cast<std::uint32_t>(i + 1) * 0x00010203u);
        return grab;
    };
}

// Each test gets its own scratch directory, a fresh ScreenCapture and a zeroed grab counter.
class ScreenCaptureTest : public ::testing::Test {
protected:
    media::testing::ScratchDirectory scratch_;
    ScreenCapture capture_;
    int grabs_ = 0;
};

TEST_F(ScreenCaptureTest, WritesA32BitBottomUpBmpOfTheClientArea) {
    const ScreenCapture::Result result = capture_.SaveBitmap(SixPixels(grabs_), 3, 2);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.grabFailure, GrabFailure::None);

    // 14 bytes of file header and 40 of information header, then 4 bytes for each of the six
    // pixels.
    const std::vector<std::uint8_t> b = ReadFile("screencap.bmp");
    const std::uint32_t imageSize = 3 * 2 * 4;
    ASSERT_EQ(b.size(), 54u + imageSize);
    // File header.
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32At(b, 2), 54u + imageSize);
    EXPECT_EQ(U16At(b, 6), 0);
    EXPECT_EQ(U16At(b, 8), 0);
    EXPECT_EQ(U32At(b, 10), 54u);
    // Information header.
    EXPECT_EQ(U32At(b, 14), 40u);
    EXPECT_EQ(U32At(b, 18), 3u);      // width
    EXPECT_EQ(U32At(b, 22), 2u);      // height, positive: bottom-up
    EXPECT_EQ(U16At(b, 26), 1);       // planes
    EXPECT_EQ(U16At(b, 28), 32);      // bits per pixel
    EXPECT_EQ(U32At(b, 30), 0u);      // no compression
    EXPECT_EQ(U32At(b, 34), imageSize);
    // Bytes 38 to 53 hold the two resolutions and the two colour counts, all left at zero.
    for (std::size_t at = 38; at < 54; at += 4) EXPECT_EQ(U32At(b, at), 0u) << "field at " << at;
    // Pixels: the source's bottom row (pixels 4, 5, 6) first, each as B, G, R, A.
    const std::uint32_t expected[] = {4, 5, 6, 1, 2, 3};
    // A positive height means rows run bottom-up, so source pixels 4, 5 and 6 come first. Their
    // little-endian words read back as the ARGB values.
    for (std::size_t i = 0; i < 6; ++i) {
        const std::uint32_t pixel = 0x80000000u | expected[i] * 0x00010203u;
        EXPECT_EQ(U32At(b, 54 + 4 * i), pixel) << "pixel " << i;
    }
    // The first stored pixel is source pixel 4, whose blue is 3 x 4.
    EXPECT_EQ(b[54], 3 * 4) << "blue comes first";
    EXPECT_EQ(b[57], 0x80) << "alpha comes last";
}

TEST_F(ScreenCaptureTest, ImageSizeFollowsTheWordPaddedRowFormula) {
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{400, 300}}) {
        const std::optional<std::vector<std::uint8_t>> bytes =
            EncodeBmp32({width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))});
        ASSERT_TRUE(bytes);
        // Each row is rounded up to whole 32-bit words. At 32 bits per pixel that is exactly 4 x
        // width: for width 7, (224 + 31) / 32 = 7 words, so 28 bytes per row and 84 for three
        // rows.
        const auto imageSize = static_cast<std::uint32_t>((32 * width + 31) / 32 * 4 * height);
        EXPECT_EQ(U32At(*bytes, 34), imageSize);
        EXPECT_EQ(U32At(*bytes, 2), 54u + imageSize);
        EXPECT_EQ(bytes->size(), 54u + imageSize);
    }
}

TEST_F(ScreenCaptureTest, ReplacesAnOlderScreenshot) {
    {
        std::ofstream old("screencap.bmp", std::ios::binary);
        old << std::string(5000, 'x');
    }
    EXPECT_TRUE(capture_.SaveBitmap(SixPixels(grabs_), 3, 2).written);
    // 78 bytes, not 5000: the old contents are not left behind past the new image.
    EXPECT_EQ(std::filesystem::file_size("screencap.bmp"), 54u + 24u);
}

TEST_F(ScreenCaptureTest, AGrabFailureWritesNoFileAndIsReported) {
    const ClientAreaSource failing = [](int, int) { return ClientAreaGrab::Failed(GrabFailure::BitmapNotSelected); };
    const ScreenCapture::Result result = capture_.SaveBitmap(failing, 3, 2);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.grabFailure, GrabFailure::BitmapNotSelected);
    EXPECT_FALSE(std::filesystem::exists("screencap.bmp"));
}

TEST_F(ScreenCaptureTest, AnEmptyClientAreaOrABadGrabWritesNothing) {
    EXPECT_FALSE(capture_.SaveBitmap(SixPixels(grabs_), 0, 2).written);
    EXPECT_FALSE(capture_.SaveBitmap(SixPixels(grabs_), 3, -1).written);
    // A zero or negative size is refused before the source is called.
    EXPECT_EQ(grabs_, 0) << "nothing to grab";
    const ClientAreaSource shortOfPixels = [](int width, int height) {
        ClientAreaGrab grab;
        grab.image = {width, height, std::vector<std::uint32_t>(2)};
        return grab;
    };
    // The grab itself reports no failure, but two pixels cannot fill a 3 x 2 image, so nothing is
    // written and grabFailure stays None.
    const ScreenCapture::Result result = capture_.SaveBitmap(shortOfPixels, 3, 2);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.grabFailure, GrabFailure::None);
    EXPECT_FALSE(std::filesystem::exists("screencap.bmp"));
}

TEST_F(ScreenCaptureTest, AnUnwritableFileIsReportedAsNotWritten) {
    std::filesystem::create_directory("screencap.bmp");  // a directory in the file's place
    EXPECT_FALSE(capture_.SaveBitmap(SixPixels(grabs_), 3, 2).written);
}

TEST(ScreenCaptureDiskTest, AFullDiskIsReportedAndTheOlderScreenshotStaysByteForByte) {
    media::testing::ScratchDirectory scratch;
    std::string why;
    const std::unique_ptr<test_support::SmallDisk> disk =
        test_support::SmallDisk::Mount(scratch.Path() / "disk", 64 * 1024, &why);
    // Mounting a small disk may not be possible on this machine; the test is then skipped rather
    // than failed.
    if (!disk) GTEST_SKIP() << why;
    std::filesystem::current_path(disk->Path());  // the screenshot goes to the working directory
    const std::string older(3000, 'o');
    { std::ofstream("screencap.bmp", std::ios::binary) << older; }
    ASSERT_TRUE(disk->Fill("filler"));

    std::ostringstream log;
    const ScreenCapture capture(log);
    int grabs = 0;
    // 400 x 300 x 4 bytes is far more than the filled 64 KiB disk can take.
    const ScreenCapture::Result result = capture.SaveBitmap(SixPixels(grabs), 400, 300);
    // Leaves the small disk's directory so that the rest of the run does not work inside it.
    std::filesystem::current_path(scratch.Path());
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.grabFailure, GrabFailure::None);
    EXPECT_EQ(result.error, "screencap.bmp: cannot write: No space left on device");
    EXPECT_EQ(log.str(), "[ERROR] " + result.error + "\n");
    EXPECT_EQ(test_support::FileBytes(disk->Path() / "screencap.bmp"), older);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(disk->Path())) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    // Only the filler and the untouched older screenshot remain, so the failed write left no
    // partial file behind.
    EXPECT_EQ(left, (std::vector<std::string>{"filler", "screencap.bmp"}));
}

}  // namespace
}  // namespace plink
