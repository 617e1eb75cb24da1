// Damaged and hostile TGA and PPM files: each is a CException naming the file, logged,
// never a crash, a read past the end of a buffer or a huge allocation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "texture/c_exception.h"
#include "texture/texture_files.h"
#include "texture_fixtures.h"

namespace {

using fixtures::TgaHeader;

// Appends b to a copy of a, so a header and a pixel block join in one expression.
std::vector<unsigned char> Cat(std::vector<unsigned char> a, const std::vector<unsigned char>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The string's bytes, with no terminating zero.
std::vector<unsigned char> Text(const std::string& s) { return {s.begin(), s.end()}; }

// One refused file: what to write, and the end of the message the loader must throw for it.
struct BadFile {
    const char* name;                  // its ending picks the reader
    std::vector<unsigned char> content;
    const char* problem;               // the message after "Unable to load tga|ppm <path>"
};

std::vector<BadFile> BadTgaFiles() {
    // Twelve bytes fill a 2x2 24-bit image, so files with that header have complete pixels. A
    // width of 0xFFFF reads back as -1 and 0x8000 as -32768. large-claim.tga asks for 8000 x 8000
    // x 4 = 256,000,000 bytes with only twelve present, and the length check refuses it as
    // truncated before any allocation.
    const std::vector<unsigned char> fourPixels(12, 9);
    return {
        {"empty.tga", {}, " (file is truncated)"},
        {"short-header.tga", std::vector<unsigned char>(10, 0), " (file is truncated)"},
        {"rle.tga", Cat(TgaHeader(10, 0, 2, 2, 24), fourPixels), " (bad file format): RLE-compressed true colour, image type 10: only uncompressed 24- or 32-bit true colour is read"},
        {"colour-mapped.tga", Cat(TgaHeader(1, 1, 2, 2, 8), fourPixels), " (bad file format): colour-mapped, image type 1: only uncompressed 24- or 32-bit true colour is read"},
        {"gray.tga", Cat(TgaHeader(3, 0, 2, 2, 8), fourPixels), " (bad file format): grey, image type 3: only uncompressed 24- or 32-bit true colour is read"},
        {"true-colour-with-map.tga", Cat(TgaHeader(2, 1, 2, 2, 24), fourPixels),
         " (bad file format): 24-bit true colour with a colour map, image type 2: only uncompressed 24- or 32-bit true colour is read"},
        {"16-bit.tga", Cat(TgaHeader(2, 0, 2, 2, 16), fourPixels), " (bad file format): 16-bit true colour, image type 2: only uncompressed 24- or 32-bit true colour is read"},
        {"zero-width.tga", Cat(TgaHeader(2, 0, 0, 2, 24), fourPixels), " (bad image size 0x2)"},
        {"zero-height.tga", Cat(TgaHeader(2, 0, 2, 0, 24), fourPixels), " (bad image size 2x0)"},
        {"negative-width.tga", Cat(TgaHeader(2, 0, 0xFFFF, 2, 24), fourPixels), " (bad image size -1x2)"},
        {"negative-height.tga", Cat(TgaHeader(2, 0, 2, 0x8000, 24), fourPixels), " (bad image size 2x-32768)"},
        {"too-wide.tga", Cat(TgaHeader(2, 0, 20000, 1, 24), fourPixels), " (bad image size 20000x1)"},
        // 16384 x 16384 x 4 = 1 GiB: each side within bounds, the whole beyond the byte limit.
        {"too-many-bytes.tga", Cat(TgaHeader(2, 0, 16384, 16384, 32), fourPixels), " (bad image size 16384x16384)"},
        {"short-pixels.tga", Cat(TgaHeader(2, 0, 2, 2, 24), std::vector<unsigned char>(11, 9)), " (file is truncated)"},
        {"large-claim.tga", Cat(TgaHeader(2, 0, 8000, 8000, 32), fourPixels), " (file is truncated)"},
        {"short-id.tga", Cat(TgaHeader(2, 0, 1, 1, 24, 0, 200), std::vector<unsigned char>(10, 0)), " (file is truncated)"},
    };
}

std::vector<BadFile> BadPpmFiles() {
    // In three-numbers.ppm the third 2 is the maximum value and "255\n" becomes the samples, four
    // of the twelve bytes a 2x2 P6 needs. A 600-byte comment is skipped whole, so long-comment.ppm
    // gets as far as the samples. The second byte of binary-type.ppm, 0xB7, shows as 183, and the
    // line end in bare-p.ppm is left out of its type.
    const std::vector<unsigned char> fourPixels(12, 9);
    return {
        {"empty.ppm", {}, " (bad id)"},
        {"no-p.ppm", Text("X6\n2 2\n255\n"), " (bad id)"},
        {"only-magic.ppm", Text("P6\n"), " (bad header)"},
        {"only-comments.ppm", Text("P6\n# one\n# two\n"), " (bad header)"},
        {"words.ppm", Text("P6\nwide tall\n255\n"), " (bad header)"},
        {"one-number.ppm", Text("P6\n2\n255\n"), " (bad header)"},
        {"three-numbers.ppm", Text("P6\n2 2 2\n255\n"), " (file is truncated)"},
        {"pam-header.ppm", Text("P7\nWIDTH 2\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nENDHDR\n"), " (bad header)"},
        {"no-max-line.ppm", Text("P6\n2 2\n"), " (bad header)"},
        {"max-not-number.ppm", Cat(Text("P6\n2 2\nmax\n"), fourPixels), " (bad header)"},
        {"overflowing.ppm", Text("P6\n99999999999999999999999 2\n255\n"), " (bad header)"},
        {"long-comment.ppm", Text("P6\n#" + std::string(600, 'c') + "\n2 2\n255\n"), " (file is truncated)"},
        {"16-bit.ppm", Cat(Text("P6\n2 2\n65535\n"), fourPixels), " (maximum value 65535 not supported)"},
        {"max-zero.ppm", Cat(Text("P6\n2 2\n0\n"), fourPixels), " (maximum value 0 not supported)"},
        {"zero-size.ppm", Cat(Text("P6\n0 0\n255\n"), fourPixels), " (bad image size 0x0)"},
        {"negative.ppm", Cat(Text("P6\n-2 2\n255\n"), fourPixels), " (bad image size -2x2)"},
        {"huge.ppm", Cat(Text("P5\n100000 100000\n255\n"), fourPixels), " (bad image size 100000x100000)"},
        {"too-many-bytes.ppm", Cat(Text("P7\n16384 16384\n255\n"), fourPixels), " (bad image size 16384x16384)"},
        {"short-pixels.ppm", Cat(Text("P6\n2 2\n255\n"), std::vector<unsigned char>(11, 9)), " (file is truncated)"},
        {"short-p5.ppm", Text("P5\n3 3\n255\nabc"), " (file is truncated)"},
        {"large-claim.ppm", Cat(Text("P6\n8000 8000\n255\n"), fourPixels), " (file is truncated)"},
        {"unknown-type.ppm", Cat(Text("P9\n2 2\n255\n"), fourPixels), " (unsupported type P9)"},
        {"bare-p.ppm", Text("P\n2 2\n255\n"), " (unsupported type P)"},
        {"binary-type.ppm", Text("P\xb7\n2 2\n255\n"), " (unsupported type P with byte 183)"},
    };
}

// Each case writes its file into a temporary directory owned by the fixture.
class BadInputTest : public ::testing::Test {
protected:
    // For each file, LoadTexture must throw a CException whose message is exactly prefix, path and
    // problem, and standard error must end with that message as one "[ERROR] " line. A file that
    // loads counts as a failure and the loop goes on; an exception of another type ends the test.
    void ExpectRefused(const std::vector<BadFile>& files, const std::string& prefix) {
        for (const BadFile& f : files) {
            // Names the file in every failure reported during this iteration.
            SCOPED_TRACE(f.name);
            const std::string path = dir.Path(f.name);
            fixtures::WriteFile(path, f.content);
            const std::string expected = prefix + path + f.problem;
            // Collects what is written to standard error while this case loads.
            fixtures::CerrCapture log;
            try {
                LoadTexture(path);
                ADD_FAILURE() << "was read";
            } catch (const CException& e) {
                EXPECT_EQ(std::string(e.Message()), expected);
            }
            // A progress line may come first, when the header was good enough to print one.
            const std::string text = log.Text();
            // Everything from the first "[ERROR] " on must be that single line, so nothing may be
            // logged after the error.
            const std::size_t at = text.find("[ERROR] ");
            ASSERT_NE(at, std::string::npos) << text;
            EXPECT_EQ(text.substr(at), "[ERROR] " + expected + "\n");
        }
    }
    fixtures::TempDir dir;
};

}  // namespace

// The prefix matches the one every TGA loading message in tga_texture.cpp starts with.
TEST_F(BadInputTest, TgaFiles) { ExpectRefused(BadTgaFiles(), "Unable to load tga "); }

TEST_F(BadInputTest, PpmFiles) { ExpectRefused(BadPpmFiles(), "Unable to load ppm "); }
