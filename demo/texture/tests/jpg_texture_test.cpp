// Reading JPEG files written here with libjpeg, and refusing damaged and hostile ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "image_limits.h"
#include "texture/c_exception.h"
#include "texture/jpg_texture.h"
#include "texture_fixtures.h"

namespace {

using fixtures::JpegKind;

// An 8 x 8 block per colour, so every block compresses to its flat colour.
constexpr int kBlock = 8;

// Samples of a picture of 2 x 1 blocks with the given per-block pixel values.
std::vector<unsigned char> TwoBlocks(const std::vector<unsigned char>& left, const std::vector<unsigned char>& right) {
    std::vector<unsigned char> samples;
    for (int y = 0; y < kBlock; ++y) {
        for (int x = 0; x < 2 * kBlock; ++x) {
            const auto& v = x < kBlock ? left : right;
            samples.insert(samples.end(), v.begin(), v.end());
        }
    }
    return samples;
}

// Expects every pixel of each block within a few levels of its colour (JPEG is lossy).
void ExpectBlocks(const Texture& t, const std::vector<int>& left, const std::vector<int>& right) {
    ASSERT_TRUE(t.loaded());
    ASSERT_EQ(t.width(), 2 * kBlock);
    ASSERT_EQ(t.height(), kBlock);
    ASSERT_FALSE(t.hasAlpha());
    for (int y = 0; y < kBlock; ++y) {
        for (int x = 0; x < 2 * kBlock; ++x) {
            const auto& v = x < kBlock ? left : right;
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(t.data()[(y * 2 * kBlock + x) * 3 + k], v[static_cast<size_t>(k)], 3)
                    << x << "," << y << " channel " << k;
            }
        }
    }
}

class JpgTextureTest : public ::testing::Test {
protected:
    fixtures::TempDir dir;
};

}  // namespace

TEST_F(JpgTextureTest, ReadsRgb) {
    const std::string path = dir.Path("rgb.jpg");
    fixtures::WriteJpeg(path, 2 * kBlock, kBlock, JpegKind::Rgb, TwoBlocks({200, 40, 60}, {20, 120, 220}));
    fixtures::CerrCapture log;
    const JpgTexture t(path);
    EXPECT_EQ(log.Text(), "Loading JPG image " + path + " 16x8\n");
    ExpectBlocks(t, {200, 40, 60}, {20, 120, 220});
    EXPECT_EQ(t.rowStride, 2 * kBlock * 3);
}

TEST_F(JpgTextureTest, ConvertsGrayScaleToRgb) {
    const std::string path = dir.Path("gray.jpg");
    fixtures::WriteJpeg(path, 2 * kBlock, kBlock, JpegKind::Gray, TwoBlocks({30}, {180}));
    fixtures::CerrCapture quiet;
    const JpgTexture t(path);
    ExpectBlocks(t, {30, 30, 30}, {180, 180, 180});
}

TEST_F(JpgTextureTest, ConvertsCmykPlainAndAdobeInvertedToRgb) {
    // Left: full magenta and yellow ink = red. Right: half black on white = mid gray.
    const std::vector<unsigned char> red = {0, 255, 255, 0}, gray = {0, 0, 0, 128};
    for (JpegKind kind : {JpegKind::CmykPlain, JpegKind::CmykAdobeInverted}) {
        const std::string path = dir.Path(kind == JpegKind::CmykPlain ? "plain.jpg" : "adobe.jpg");
        fixtures::WriteJpeg(path, 2 * kBlock, kBlock, kind, TwoBlocks(red, gray));
        fixtures::CerrCapture quiet;
        const JpgTexture t(path);
        SCOPED_TRACE(path);
        ExpectBlocks(t, {255, 0, 0}, {127, 127, 127});
    }
}

TEST_F(JpgTextureTest, DamagedFilesAreReportedNotFatal) {
    // Noise, so that most of the file is compressed picture data rather than tables.
    std::vector<unsigned char> noise(64 * 64 * 3);
    unsigned state = 12345;
    for (unsigned char& v : noise) {
        state = state * 1103515245u + 12345u;
        v = static_cast<unsigned char>(state >> 24);
    }
    const std::string good = dir.Path("good.jpg");
    fixtures::WriteJpeg(good, 64, 64, JpegKind::Rgb, noise);
    const std::vector<unsigned char> bytes = fixtures::ReadFile(good);
    ASSERT_GT(bytes.size(), 4000u);

    std::vector<unsigned char> flipped = bytes;  // the start-of-image marker damaged
    flipped[1] = 0x00;
    struct Case {
        const char* name;
        std::vector<unsigned char> content;
    } cases[] = {
        {"empty.jpg", {}},
        {"text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'}},
        // Cut in the middle of the picture data: the decoder only warns, and would fill the rest with gray.
        {"truncated.jpg", std::vector<unsigned char>(bytes.begin(), bytes.begin() +
                                                     static_cast<long>(bytes.size() * 3 / 4))},
        {"header-only.jpg", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 300)},
        {"bad-marker.jpg", flipped},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Path(c.name);
        fixtures::WriteFile(path, c.content);
        fixtures::CerrCapture log;
        try {
            JpgTexture t(path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const CException& e) {
            const std::string message = e.Message();
            const std::string prefix = "Unable to load " + path + " (";
            EXPECT_EQ(message.substr(0, prefix.size()), prefix) << message;
            EXPECT_EQ(message.back(), ')') << message;
            EXPECT_NE(log.Text().find("[ERROR] " + message + "\n"), std::string::npos) << log.Text();
        }
    }
}

TEST_F(JpgTextureTest, MissingFileNamesTheFile) {
    const std::string path = dir.Path("missing.jpg");
    fixtures::CerrCapture quiet;
    try {
        JpgTexture t(path);
        FAIL();
    } catch (const CException& e) {
        EXPECT_EQ(std::string(e.Message()), "Unable to load " + path);
    }
}

// Each scan is a pass over the whole picture, so a file of thousands of tiny scans keeps a
// reader busy for a minute; past the limit it is refused at once, whatever its size.
TEST_F(JpgTextureTest, FilesOfTooManyScansAreRefusedNamingTheFileAndTheReason) {
    struct Case {
        const char* name;
        std::vector<unsigned char> content;
    } cases[] = {
        {"legal-progression.jpg", fixtures::ProgressiveJpeg(kMaxJpegScans + 1)},
        {"one-scan-repeated.jpg", fixtures::RepeatLastScan(fixtures::ProgressiveJpeg(2), 2600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path(c.name);
        fixtures::WriteFile(path, c.content);
        const std::string expected = "Unable to load " + path + " (too many scans: more than " +
                                     std::to_string(kMaxJpegScans) + ")";
        fixtures::CerrCapture log;
        try {
            JpgTexture t(path);
            ADD_FAILURE() << "was read";
        } catch (const CException& e) {
            EXPECT_EQ(std::string(e.Message()), expected);
        }
        EXPECT_EQ(log.Text(), "[ERROR] " + expected + "\n");
    }
}

TEST_F(JpgTextureTest, AFileOfAsManyScansAsAllowedIsRead) {
    for (const int scans : {kOrdinaryJpegScans + 1, kMaxJpegScans}) {
        SCOPED_TRACE(scans);
        const std::string path = dir.Path("scans-" + std::to_string(scans) + ".jpg");
        fixtures::WriteFile(path, fixtures::ProgressiveJpeg(scans));
        fixtures::CerrCapture log;
        const JpgTexture t(path);
        ExpectBlocks(t, {60, 60, 60}, {190, 190, 190});
        EXPECT_EQ(log.Text(), "Loading JPG image " + path + " 16x8\n");
    }
}

namespace {

// The file with `bytes` inserted before the first occurrence of `marker` (a header
// marker, which comes before any picture data) or, for the end-of-image marker, before the
// last two bytes.
std::vector<unsigned char> InsertedBefore(std::vector<unsigned char> file, const std::vector<unsigned char>& marker,
                                          const std::vector<unsigned char>& bytes) {
    const bool end = marker == std::vector<unsigned char>{0xFF, 0xD9};
    const auto at = end ? file.end() - 2 : std::search(file.begin(), file.end(), marker.begin(), marker.end());
    if (at == file.end() || !std::equal(marker.begin(), marker.end(), at)) throw std::invalid_argument("no such marker");
    file.insert(at, bytes.begin(), bytes.end());
    return file;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// Damage that spoils no pixel is read past, and said once per file with libjpeg's words, so
// that the user can mend the file.
TEST_F(JpgTextureTest, HarmlessDamageIsReadAndSaidOnceNamingTheFile) {
    const std::string good = dir.Path("good.jpg");
    fixtures::WriteJpeg(good, 2 * kBlock, kBlock, JpegKind::Rgb, TwoBlocks({200, 40, 60}, {20, 120, 220}));
    const std::vector<unsigned char> bytes = fixtures::ReadFile(good);
    const std::vector<unsigned char> endOfImage = {0xFF, 0xD9}, quantTables = {0xFF, 0xDB};
    // Before the end: more than the entropy decoder reads ahead, so that some are left over.
    const std::vector<unsigned char> stray(32, 0x5A);
    ASSERT_EQ(std::vector<unsigned char>(bytes.end() - 2, bytes.end()), endOfImage);

    std::vector<unsigned char> jfif3 = bytes;  // APP0: FF E0, length, "JFIF\0", major version
    ASSERT_EQ(std::string(jfif3.begin() + 6, jfif3.begin() + 10), "JFIF");
    jfif3[11] = 3;
    struct Case {
        const char* name;
        std::vector<unsigned char> content;
        const char* said;  // in libjpeg's message
        const char* more;  // how the line ends
    } cases[] = {
        {"stray-bytes.jpg", InsertedBefore(bytes, endOfImage, stray), "extraneous bytes before marker 0xd9", "0xd9"},
        {"stray-bytes-twice.jpg", InsertedBefore(InsertedBefore(bytes, quantTables, {0x12, 0x34}), endOfImage, stray),
         "2 extraneous bytes before marker 0xdb", "(and 1 more warning)"},
        {"jfif-3.jpg", jfif3, "unknown JFIF revision number 3.01", "3.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path(c.name);
        fixtures::WriteFile(path, c.content);
        fixtures::CerrCapture log;
        const JpgTexture t(path);
        ExpectBlocks(t, {200, 40, 60}, {20, 120, 220});
        const std::vector<std::string> lines = Lines(log.Text());
        ASSERT_EQ(lines.size(), 2u) << log.Text();
        EXPECT_EQ(lines[0], "Loading JPG image " + path + " 16x8");
        const std::string& warning = lines[1];
        EXPECT_EQ(warning.rfind("[WARNING] " + path + ": ", 0), 0u) << warning;
        EXPECT_NE(warning.find(c.said), std::string::npos) << warning;
        EXPECT_TRUE(warning.ends_with(c.more)) << warning;
    }
}
