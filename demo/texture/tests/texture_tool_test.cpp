// The plink-texture program, run as a user would run it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "texture/texture_files.h"
#include "texture_fixtures.h"

namespace {

using fixtures::Numbered;
using fixtures::Picture;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

class TextureToolTest : public ::testing::Test {
protected:
    Outcome Run(const std::vector<std::string>& args) {
        std::string command = Quote(PLINK_TEXTURE_TOOL);
        for (const std::string& a : args) command += " " + Quote(a);
        const std::string out = dir.Path("stdout.txt"), err = dir.Path("stderr.txt");
        command += " >" + Quote(out) + " 2>" + Quote(err);
        const int status = std::system(command.c_str());
        Outcome o;
        o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.out = Slurp(out);
        o.err = Slurp(err);
        return o;
    }
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = dir.Path(name);
        fixtures::WriteFile(path, bytes);
        return path;
    }
    fixtures::TempDir dir;
};

std::vector<unsigned char> Bytes(const Texture& t) { return {t.data(), t.data() + t.ByteSize()}; }

}  // namespace

TEST_F(TextureToolTest, InfoDescribesThePicture) {
    const std::string path = Write("pic.tga", fixtures::EncodeTga(Numbered(3, 2, 4), 0));
    const Outcome o = Run({"info", path});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, "file: " + path + "\nformat: TGA\nwidth: 3\nheight: 2\nalpha: yes\n");
}

TEST_F(TextureToolTest, ConvertWritesATgaThatLoadsAsTheInput) {
    const Picture p = Numbered(3, 2, 3);
    const std::string in = Write("pic.ppm", fixtures::WithPayload("P6\n3 2\n255\n", p.pixels));
    const std::string out = dir.Path("pic.tga");
    const Outcome o = Run({"convert", in, out});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    fixtures::CerrCapture quiet;
    EXPECT_EQ(Bytes(*LoadTexture(out)), p.pixels);
}

TEST_F(TextureToolTest, NormalmapAndColorkeyWriteTheirResults) {
    const std::string in = Write("flat.tga", fixtures::EncodeTga(fixtures::Gray(2, 2, {40, 40, 40, 200}), 0));
    const std::string normals = dir.Path("normals.tga");
    ASSERT_EQ(Run({"normalmap", in, normals, "7"}).exitCode, 0);
    const std::string keyed = dir.Path("keyed.tga");
    ASSERT_EQ(Run({"colorkey", in, keyed, "40", "40", "40", "0"}).exitCode, 0);

    fixtures::CerrCapture quiet;
    const std::vector<unsigned char> n = Bytes(*LoadTexture(normals));
    ASSERT_EQ(n.size(), 12u);
    EXPECT_EQ(n[0], 128);      // (0,0): right neighbour equal
    EXPECT_GT(n[3 + 1], 128);  // (1,0): the pixel below is brighter
    const auto keyedTexture = LoadTexture(keyed);
    ASSERT_TRUE(keyedTexture->hasAlpha());
    const std::vector<unsigned char> k = Bytes(*keyedTexture);
    EXPECT_EQ(k[3], 0);
    EXPECT_EQ(k[15], 255);
}

TEST_F(TextureToolTest, BadInputFileFailsNamingIt) {
    std::vector<unsigned char> truncated = fixtures::EncodeTga(Numbered(4, 4, 3), 0);
    truncated.resize(30);
    const std::string in = Write("broken.tga", truncated);
    const std::string out = dir.Path("out.tga");
    const Outcome o = Run({"convert", in, out});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("Unable to load tga " + in + " (file is truncated)"), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(out));

    const Outcome missing = Run({"info", dir.Path("nothing.jpg")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Unable to load " + dir.Path("nothing.jpg")), std::string::npos) << missing.err;
}

TEST_F(TextureToolTest, BadArgumentsShowTheUsage) {
    const std::string in = Write("pic.tga", fixtures::EncodeTga(Numbered(2, 2, 3), 0));
    const std::string out = dir.Path("out.tga");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"shrink", in},
        {"info"},
        {"convert", in},
        {"normalmap", in, out, "steep"},
        {"normalmap", in, out, "7x"},
        {"normalmap", in, out, "inf"},
        {"colorkey", in, out, "256", "0", "0", "0"},
        {"colorkey", in, out, "0", "-1", "0", "0"},
        {"colorkey", in, out, "0", "0", "0"},
    };
    for (const auto& args : cases) {
        const Outcome o = Run(args);
        EXPECT_EQ(o.exitCode, 2) << (args.empty() ? "(none)" : args[0]);
        EXPECT_NE(o.err.find("usage:"), std::string::npos) << o.err;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}
