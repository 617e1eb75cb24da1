// LoadTexture's choice of reader by name, and SaveTexture.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "texture/c_exception.h"
#include "texture/jpg_texture.h"
#include "texture/ppm_texture.h"
#include "texture/texture_files.h"
#include "texture/tga_texture.h"
#include "texture_fixtures.h"

namespace {

using fixtures::Numbered;
using fixtures::Picture;

// Copies exactly ByteSize() bytes starting at data() into a vector, so a loaded texture can be
// compared by value with a fixture's pixel vector.
std::vector<unsigned char> Bytes(const Texture& t) { return {t.data(), t.data() + t.ByteSize()}; }

class TextureFilesTest : public ::testing::Test {
protected:
    // Both inputs hold the same 2 x 2 RGB Numbered picture. The TGA uses descriptor 0x20, which
    // EncodeTga reads as rows top first. The PPM is a binary P6 header followed by the 12 raw
    // bytes.
    TextureFilesTest() {
        tga = fixtures::EncodeTga(Numbered(2, 2, 3), 0x20);
        ppm = fixtures::WithPayload("P6\n2 2\n255\n", Numbered(2, 2, 3).pixels);
    }
    fixtures::TempDir dir;
    std::vector<unsigned char> tga;
    std::vector<unsigned char> ppm;
};

enum class Reader { Tga, Jpg, Ppm, Unknown };

// Tells which reader LoadTexture picked from the dynamic type of its result; anything that is none
// of the three classes counts as Unknown.
Reader ReaderOf(const Texture& t) {
    if (dynamic_cast<const TgaTexture*>(&t)) return Reader::Tga;
    if (dynamic_cast<const JpgTexture*>(&t)) return Reader::Jpg;
    if (dynamic_cast<const PpmTexture*>(&t)) return Reader::Ppm;
    return Reader::Unknown;
}

}  // namespace

// The table expects a known ending to count only when its first occurrence is at the end of the
// name. "pic.tga.jpg" is a JPEG because ".jpg" appears once, while "pic.tga.tga" fails because its
// first ".tga" sits in the middle. Endings also match case-sensitively and exactly, so "pic.TGA",
// "pic.jpeg" and "pic.tgaa" are refused.
TEST_F(TextureFilesTest, ChoosesTheReaderByTheFirstOccurrenceOfTheEnding) {
    struct Case {
        const char* name;
        Reader reader;
    } cases[] = {
        {"pic.tga", Reader::Tga},         {"pic.jpg", Reader::Jpg},       {"pic.ppm", Reader::Ppm},
        {"pic.tga.jpg", Reader::Jpg},     {"pic.jpg.ppm", Reader::Ppm},   {"pic.TGA", Reader::Unknown},
        {"pic.tga.tga", Reader::Unknown}, {"pic.png", Reader::Unknown},   {"pic", Reader::Unknown},
        {"pic.jpeg", Reader::Unknown},    {"pic.tgaa", Reader::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path(c.name);
        const std::string name = c.name;
        // Only names expected to open as JPEG get real JPEG bytes, an 8 x 8 RGB picture of level
        // 50.
        if (c.reader == Reader::Jpg) {
            fixtures::WriteJpeg(path, 8, 8, fixtures::JpegKind::Rgb, std::vector<unsigned char>(8 * 8 * 3, 50));
        } else {
            // Unknown names get valid TGA content, so only the name can make them fail.
            fixtures::WriteFile(path, c.reader == Reader::Ppm ? ppm : tga);
        }
        // Made anew for each case, so its text holds only that case's log lines.
        fixtures::CerrCapture log;
        if (c.reader == Reader::Unknown) {
            try {
                LoadTexture(path);
                ADD_FAILURE() << "read as a known type";
            } catch (const CException& e) {
                // The thrown message and the logged line carry the same text; the log adds the
                // "[ERROR] " prefix and a newline.
                EXPECT_EQ(std::string(e.Message()), "libTexture - (load) Unknown file type (" + path + ")");
                EXPECT_EQ(log.Text(), "[ERROR] libTexture - (load) Unknown file type (" + path + ")\n");
            }
        } else {
            const auto texture = LoadTexture(path);
            EXPECT_EQ(ReaderOf(*texture), c.reader);
            EXPECT_TRUE(texture->loaded());
            // name() keeps the path exactly as it was passed.
            EXPECT_EQ(texture->name(), path);
        }
    }
}

TEST_F(TextureFilesTest, NamesWithBackslashesFindTheFile) {
    std::filesystem::create_directory(dir.Path("sub"));
    fixtures::WriteFile(dir.Path("sub/pic.tga"), tga);
    // The last separator is a backslash. Where a backslash is an ordinary file-name character, the
    // file is found only if the loader turns it into '/', and the expected name() is that
    // rewritten path.
    std::string windowsStyle = dir.Path("sub") + "\\pic.tga";
    fixtures::CerrCapture quiet;
    const auto texture = LoadTexture(windowsStyle);
    EXPECT_EQ(texture->name(), dir.Path("sub/pic.tga"));
    EXPECT_EQ(Bytes(*texture), Numbered(2, 2, 3).pixels);
}

// SaveTexture writes TGA only, so the other readers' endings are refused along with case and
// doubled variants, and no file may appear at the path.
TEST_F(TextureFilesTest, SaveRefusesOtherEndings) {
    Picture p = Numbered(1, 1, 3);
    const Texture image("x", 1, 1, false, p.pixels.data());
    for (const char* name : {"out.ppm", "out.TGA", "out.tga.tga", "out.jpg"}) {
        const std::string path = dir.Path(name);
        fixtures::CerrCapture log;
        try {
            SaveTexture(path, image);
            ADD_FAILURE() << name << " was written";
        } catch (const CException& e) {
            EXPECT_EQ(std::string(e.Message()), "libTexture - (save) Unknown file type (" + path + ")");
            EXPECT_EQ(log.Text(), "[ERROR] libTexture - (save) Unknown file type (" + path + ")\n");
        }
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(TextureFilesTest, SavedPictureLoadsBackUpsideDown) {
    for (int channels : {3, 4}) {
        Picture p = Numbered(3, 4, channels);
        const std::vector<unsigned char> before = p.pixels;
        const Texture image("x", p.width, p.height, channels == 4, p.pixels.data());
        const std::string path = dir.Path("round" + std::to_string(channels) + ".tga");
        fixtures::CerrCapture quiet;
        SaveTexture(path, image);
        // Saving leaves the source pixels untouched, even though the file's rows come back
        // reversed.
        EXPECT_EQ(p.pixels, before);

        const auto back = LoadTexture(path);
        EXPECT_EQ(back->hasAlpha(), channels == 4);
        // Loading what was saved gives row y back at row height - 1 - y, the order
        // FlippedVertically builds; with 4 rows no row stays in place.
        EXPECT_EQ(Bytes(*back), fixtures::FlippedVertically(p).pixels);

        // Flipped before saving, it comes back the way it was.
        Texture upright(image);
        upright.FlipVertical();
        SaveTexture(path, upright);
        EXPECT_EQ(Bytes(*LoadTexture(path)), before);
    }
}
