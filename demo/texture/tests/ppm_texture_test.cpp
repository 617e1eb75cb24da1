// Reading P5, P6 and P7 files.
#include <gtest/gtest.h>

#include <vector>

#include "texture/c_exception.h"
#include "texture/ppm_texture.h"
#include "texture_fixtures.h"

namespace {

using fixtures::WithPayload;

// Copies all ByteSize bytes of the pixels for comparison.
std::vector<unsigned char> Bytes(const Texture& t) { return {t.data(), t.data() + t.ByteSize()}; }

class PpmTextureTest : public ::testing::Test {
protected:
    // Writes the bytes to a file in the test's temporary directory and returns its path.
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = dir.Path(name);
        fixtures::WriteFile(path, bytes);
        return path;
    }
    fixtures::TempDir dir;
};

}  // namespace

TEST_F(PpmTextureTest, P6IsRgbAfterCommentLines) {
    const std::vector<unsigned char> samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Both comment lines between the type and the size must be skipped; a 2 x 2 P6 picture is 12
    // samples, kept as stored.
    const std::string path = Write("p6.ppm", WithPayload("P6\n# a comment\n#another\n2 2\n255\n", samples));
    fixtures::CerrCapture log;
    const PpmTexture t(path);
    // The loader writes the type number, the path and the size to standard error.
    EXPECT_EQ(log.Text(), "Loading PPM image type 6 " + path + " 2x2\n");
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(t.height(), 2);
    EXPECT_FALSE(t.hasAlpha());
    EXPECT_EQ(Bytes(t), samples);
}

TEST_F(PpmTextureTest, P5IsRgbaWithEveryByteTheGrayLevel) {
    const std::string path = Write("p5.ppm", WithPayload("P5\n3 1\n255\n", {0, 128, 255}));
    fixtures::CerrCapture quiet;
    const PpmTexture t(path);
    EXPECT_TRUE(t.hasAlpha());
    // Each P5 byte is one gray level and becomes four equal bytes, alpha included; e.g. 128 gives
    // 128, 128, 128, 128.
    EXPECT_EQ(Bytes(t), (std::vector<unsigned char>{0, 0, 0, 0, 128, 128, 128, 128, 255, 255, 255, 255}));
}

// P7 samples are read four per pixel, so a 1 x 2 picture is 8 bytes.
TEST_F(PpmTextureTest, P7IsRgbaAsStored) {
    const std::vector<unsigned char> samples = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::string path = Write("p7.ppm", WithPayload("P7\n1 2\n255\n", samples));
    fixtures::CerrCapture quiet;
    const PpmTexture t(path);
    EXPECT_TRUE(t.hasAlpha());
    EXPECT_EQ(t.width(), 1);
    EXPECT_EQ(t.height(), 2);
    EXPECT_EQ(Bytes(t), samples);
}

TEST_F(PpmTextureTest, HeaderLinesMayEndInCarriageReturns) {
    // The first sample is 10, a line-feed byte, right after the header.
    const std::vector<unsigned char> samples = {10, 13, 32, 35, 80, 54};
    const std::string path = Write("crlf.ppm", WithPayload("P6\r\n2 1\r\n255\r\n", samples));
    fixtures::CerrCapture quiet;
    const PpmTexture t(path);
    EXPECT_EQ(Bytes(t), samples);
}

// Headers as Netpbm allows them: on one line, sizes on lines of their own, comments before
// any number.
TEST_F(PpmTextureTest, HeadersMayBeLaidOutAsNetpbmAllows) {
    const std::vector<unsigned char> samples = {10, 20, 30, 40, 50, 60};
    // Four layouts of the same header must each give a 2 x 1 picture with the same samples.
    for (const char* header : {"P6 2 1 255\n", "P6\n2\n1\n255\n", "P6\n2 1\n# before the maximum\n255\n",
                               "P6 # a comment after the type\n2 # and after the width\n1\n255\n"}) {
        SCOPED_TRACE(header);
        // The same file name is written again on each round.
        const std::string path = Write("layout.ppm", WithPayload(header, samples));
        fixtures::CerrCapture quiet;
        const PpmTexture t(path);
        EXPECT_EQ(t.width(), 2);
        EXPECT_EQ(t.height(), 1);
        EXPECT_EQ(Bytes(t), samples);
    }
}

// Samples of a maximum value below 255 are stretched to 0..255, to the nearest level.
TEST_F(PpmTextureTest, SamplesAreScaledFromTheirMaximumValue) {
    struct Case {
        int maximum;
        std::vector<unsigned char> samples, expected;
    } cases[] = {
        {1, {0, 1, 1}, {0, 255, 255}},
        {15, {0, 7, 15}, {0, 119, 255}},
        {255, {0, 7, 255}, {0, 7, 255}},
    };
    // A sample s of maximum m becomes s * 255 / m rounded; e.g. 7 of 15 is 119 and 1 of 1 is 255,
    // while a maximum of 255 leaves the samples unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        const std::string path = Write("scaled.ppm", WithPayload("P6\n1 1\n" + std::to_string(c.maximum) + "\n", c.samples));
        fixtures::CerrCapture quiet;
        const PpmTexture colour(path);
        EXPECT_EQ(Bytes(colour), c.expected);
        // Grey too: every byte of the pixel is the scaled level.
        const std::string grey = Write("scaled.pgm", WithPayload("P5 1 1 " + std::to_string(c.maximum) + "\n", {c.samples[1]}));
        const PpmTexture level(grey);
        // All four bytes of the gray pixel, alpha included, must equal the scaled level.
        EXPECT_EQ(Bytes(level), std::vector<unsigned char>(4, c.expected[1]));
    }
}

// Each failure throws "Unable to load ppm <path>" plus a reason and logs the same text as a single
// [ERROR] line.
TEST_F(PpmTextureTest, FailuresNameTheFile) {
    struct Case {
        const char* name;
        std::string content;
        std::string suffix;  // after "Unable to load ppm <path>"
    } cases[] = {
        {"missing.ppm", "", ""},
        {"bad-id.ppm", "Q6\n1 1\n255\nabc", " (bad id)"},
        {"ascii.ppm", "P3\n1 1\n255\n1 2 3\n", " (unsupported type P3)"},
        {"bitmap.ppm", "P4\n8 1\n\xff", " (unsupported type P4)"},
        {"words.ppm", "P6\ntwo 1\n255\nabc", " (bad header)"},
        {"no-maximum.ppm", "P6\n1 1", " (bad header)"},
        {"sixteen-bit.ppm", "P6\n1 1\n65535\nabcdef", " (maximum value 65535 not supported)"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Path(c.name);
        // The missing case is never written, so it fails for lack of a file and gets no reason
        // after the path.
        if (std::string(c.name) != "missing.ppm") fixtures::WriteFile(path, c.content);
        const std::string expected = "Unable to load ppm " + path + c.suffix;
        fixtures::CerrCapture log;
        try {
            PpmTexture t(path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const CException& e) {
            EXPECT_EQ(std::string(e.Message()), expected);
        }
        // The log must hold exactly that one line and nothing else.
        EXPECT_EQ(log.Text(), "[ERROR] " + expected + "\n");
    }
}
