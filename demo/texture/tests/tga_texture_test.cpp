// Reading and writing TGA files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "texture/c_exception.h"
#include "texture/tga_texture.h"
#include "texture_fixtures.h"

namespace {

using fixtures::EncodeTga;
using fixtures::Numbered;
using fixtures::Picture;

// Copies ByteSize() bytes starting at data() into a vector, so a whole image can be compared with
// a fixture's pixels in one EXPECT_EQ.
std::vector<unsigned char> Bytes(const Texture& t) { return {t.data(), t.data() + t.ByteSize()}; }

// Each test gets its own TempDir. It lives as long as the test, so files written into it stay
// while the test runs.
class TgaTextureTest : public ::testing::Test {
protected:
    // Returns the full path of the new file, ready to hand straight to a TgaTexture or to Save.
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = dir.Path(name);
        fixtures::WriteFile(path, bytes);
        return path;
    }
    fixtures::TempDir dir;
};

}  // namespace

TEST_F(TgaTextureTest, EveryStorageOrderLoadsTopRowFirst) {
    for (int channels : {3, 4}) {
        const Picture p = Numbered(4, 3, channels);
        struct Order {
            const char* name;
            unsigned char descriptor;
        } orders[] = {{"bottom-up", 0x00}, {"top-down", 0x20}, {"bottom-up-rtl", 0x10}, {"top-down-rtl", 0x30}};
        for (const Order& order : orders) {
            // Labels a failure with its order and depth, for example "top-down-rtl 32 bits".
            SCOPED_TRACE(std::string(order.name) + " " + std::to_string(channels * 8) + " bits");
            fixtures::CerrCapture quiet;
            const TgaTexture t(Write(std::string(order.name) + ".tga", EncodeTga(p, order.descriptor)));
            EXPECT_TRUE(t.loaded());
            EXPECT_EQ(t.width(), 4);
            EXPECT_EQ(t.height(), 3);
            // Alpha follows the depth: yes only for 4 channels, that is 32 bits.
            EXPECT_EQ(t.hasAlpha(), channels == 4);
            // The pixels must come out as the Numbered picture whatever the storage order, so the
            // loader has to reorder rows and columns itself.
            EXPECT_EQ(Bytes(t), p.pixels);
        }
    }
}

TEST_F(TgaTextureTest, SkipsTheIdFieldAndIgnoresTheAlphaBitsOfTheDescriptor) {
    const Picture p = Numbered(2, 2, 4);
    fixtures::CerrCapture quiet;
    // 0x28 is the top-down bit 0x20 plus 8 in the low alpha-bits nibble. The ID text sits between
    // the header and the pixels, so the pixels only match if its length is skipped.
    const TgaTexture t(Write("id.tga", EncodeTga(p, 0x28, "made by a test")));
    EXPECT_EQ(Bytes(t), p.pixels);
}

TEST_F(TgaTextureTest, WritesAProgressLine) {
    fixtures::CerrCapture log;
    const std::string rgb = Write("rgb.tga", EncodeTga(Numbered(5, 2, 3), 0));
    const std::string rgba = Write("rgba.tga", EncodeTga(Numbered(1, 7, 4), 0));
    TgaTexture a(rgb);
    TgaTexture b(rgba);
    // One line per load, in construction order: path, WxH, then RGB or RGBA by depth.
    EXPECT_EQ(log.Text(), "Loading TGA image " + rgb + " 5x2 RGB\nLoading TGA image " + rgba + " 1x7 RGBA\n");
}

TEST_F(TgaTextureTest, SixteenBitPicturesAreABadFormat) {
    const std::string only = ": only uncompressed 24- or 32-bit true colour is read";
    std::vector<unsigned char> file = fixtures::TgaHeader(2, 0, 2, 2, 16);
    // 2×2 pixels at 2 bytes each is 8 bytes, so the file is complete and only its depth can be
    // refused.
    file.resize(file.size() + 8, 0x7F);
    const std::string path = Write("16.tga", file);
    fixtures::CerrCapture log;
    try {
        TgaTexture t(path);
        FAIL() << "a 16-bit TGA was read";
    } catch (const CException& e) {
        EXPECT_EQ(std::string(e.Message()), "Unable to load tga " + path + " (bad file format): 16-bit true colour, image type 2" + only);
    }
    // The log line is the exception message with "[ERROR] " in front and a newline after.
    EXPECT_EQ(log.Text(), "[ERROR] Unable to load tga " + path + " (bad file format): 16-bit true colour, image type 2" + only + "\n");
}

TEST_F(TgaTextureTest, MissingFileNamesTheFile) {
    const std::string path = dir.Path("missing.tga");
    fixtures::CerrCapture log;
    try {
        TgaTexture t(path);
        FAIL();
    } catch (const CException& e) {
        EXPECT_EQ(std::string(e.Message()), "Unable to load tga " + path);
    }
    // A missing file gives only the path, with no reason in parentheses.
    EXPECT_EQ(log.Text(), "[ERROR] Unable to load tga " + path + "\n");
}

TEST_F(TgaTextureTest, WriterStoresFirstRowFirstUnderTheBottomUpOrigin) {
    Picture p = Numbered(2, 2, 3);
    const Texture image("any", 2, 2, false, p.pixels.data());
    const std::string path = dir.Path("out.tga");
    fixtures::CerrCapture log;
    TgaTexture::Save(path, image);
    EXPECT_EQ(log.Text(), "Saving TGA image " + path + " 2x2 ... done\n");

    std::vector<unsigned char> expected = fixtures::TgaHeader(2, 0, 2, 2, 24, 0);
    for (int y = 0; y < 2; ++y) {
        // Each stored pixel is blue, green, red, and rows are written in memory order under
        // descriptor 0.
        for (int x = 0; x < 2; ++x) expected.insert(expected.end(), {p.At(x, y)[2], p.At(x, y)[1], p.At(x, y)[0]});
    }
    EXPECT_EQ(fixtures::ReadFile(path), expected);
    EXPECT_EQ(p.pixels, Numbered(2, 2, 3).pixels);  // red and blue back in place
}

TEST_F(TgaTextureTest, WriterKeepsAlphaIn32Bits) {
    Picture p = Numbered(3, 1, 4);
    const Texture image("any", 3, 1, true, p.pixels.data());
    const std::string path = dir.Path("alpha.tga");
    fixtures::CerrCapture quiet;
    TgaTexture::Save(path, image);
    const std::vector<unsigned char> file = fixtures::ReadFile(path);
    // An 18-byte header plus 3 pixels × 4 bytes makes 30 bytes.
    ASSERT_EQ(file.size(), 18u + 12u);
    // Header byte 16 is the pixel depth and byte 17 the descriptor, as in the TGA standard.
    EXPECT_EQ(file[16], 32);
    EXPECT_EQ(file[17], 0);
    EXPECT_EQ(std::vector<unsigned char>(file.begin() + 18, file.begin() + 22),
              (std::vector<unsigned char>{p.At(0, 0)[2], p.At(0, 0)[1], p.At(0, 0)[0], p.At(0, 0)[3]}));
}

TEST_F(TgaTextureTest, WriterReportsAFileItCannotCreate) {
    Picture p = Numbered(1, 1, 3);
    const Texture image("any", 1, 1, false, p.pixels.data());
    // The parent directory does not exist, so the file cannot be created.
    const std::string path = dir.Path("no-such-dir/out.tga");
    fixtures::CerrCapture log;
    try {
        TgaTexture::Save(path, image);
        FAIL() << "writing into a missing directory succeeded";
    } catch (const CException& e) {
        EXPECT_EQ(std::string(e.Message()), "Unable to save tga " + path);
    }
    EXPECT_EQ(log.Text(), "[ERROR] Unable to save tga " + path + "\n");
}

namespace {

std::vector<std::string> FilesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    // Sorting keeps the comparison independent of the order directory_iterator yields entries.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(TgaTextureTest, WriterReplacesAnEarlierFileKeepingItsPermissions) {
    namespace fs = std::filesystem;
    const std::string path = Write("out.tga", std::vector<unsigned char>(100, 7));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Picture p = Numbered(2, 2, 3);
    const Texture image("any", 2, 2, false, p.pixels.data());
    fixtures::CerrCapture quiet;
    TgaTexture::Save(path, image);
    // 2×2 pixels × 3 bytes + 18 = 30 bytes, so the old 100-byte contents are gone.
    EXPECT_EQ(fixtures::ReadFile(path).size(), 18u + 12u);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only out.tga remains, so no other file was left in the directory.
    EXPECT_EQ(FilesIn(dir.Path("")), std::vector<std::string>{"out.tga"});
}

TEST_F(TgaTextureTest, WriterThroughALinkReplacesWhatItPointsTo) {
    namespace fs = std::filesystem;
    const std::string target = Write("target.tga", std::vector<unsigned char>(100, 7));
    const std::string link = dir.Path("link.tga");
    fs::create_symlink("target.tga", link);
    Picture p = Numbered(2, 2, 3);
    const Texture image("any", 2, 2, false, p.pixels.data());
    fixtures::CerrCapture quiet;
    TgaTexture::Save(link, image);
    // The link itself stays; only its target's contents change.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fixtures::ReadFile(target).size(), 18u + 12u);
    EXPECT_EQ(FilesIn(dir.Path("")), (std::vector<std::string>{"link.tga", "target.tga"}));
}

// As on a full disk: the write fails part of the way through.
TEST_F(TgaTextureTest, WriterThatFailsHalfWayKeepsTheEarlierFile) {
    const std::vector<unsigned char> earlier = EncodeTga(Numbered(2, 2, 3), 0);
    const std::string path = Write("out.tga", earlier);
    // 64×64×3 = 12288 bytes, three times the 4096-byte limit set below.
    Picture p = Numbered(64, 64, 3);  // 12 KiB of pixels
    const Texture image("any", 64, 64, false, p.pixels.data());
    fixtures::CerrCapture log;
    try {
        // The limit is scoped to the try block, so it is lifted before the file is read back.
        const fixtures::FileSizeLimit limit(4096);
        TgaTexture::Save(path, image);
        FAIL() << "a write past the limit succeeded";
    } catch (const CException& e) {
        const std::string message = e.Message();
        const std::string start = "Unable to save tga " + path + " (write failed: ";
        // rfind with position 0 returns 0 only when message starts with start.
        EXPECT_EQ(message.rfind(start, 0), 0u) << message;
        // At least one character of reason must sit between "(write failed: " and the closing
        // parenthesis.
        EXPECT_GT(message.size(), start.size() + 1) << "no reason given";
        EXPECT_EQ(message.back(), ')') << message;
        EXPECT_NE(log.Text().find("[ERROR] " + message + "\n"), std::string::npos) << log.Text();
    }
    // The earlier contents must survive byte for byte, and the directory must hold no other file.
    EXPECT_EQ(fixtures::ReadFile(path), earlier);
    EXPECT_EQ(FilesIn(dir.Path("")), std::vector<std::string>{"out.tga"});
}
