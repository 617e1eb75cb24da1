// Reading JPEG files written here with libjpeg, and refusing damaged ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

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
