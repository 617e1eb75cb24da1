// The plink-texture program, run as a user would run it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "texture/texture_files.h"
#include "texture_fixtures.h"

namespace {

using fixtures::Numbered;
using fixtures::Picture;

struct Outcome {
    // Stays -1 when the shell did not exit normally, for instance when a signal killed it.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as the empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Single quotes make the shell pass spaces and other special characters in a path literally.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

class TextureToolTest : public ::testing::Test {
protected:
    // Runs the tool through the shell with each argument quoted. Standard output and error go to
    // files in the test directory that each run overwrites. WIFEXITED and WEXITSTATUS decode the
    // wait status std::system returns.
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
    // Descriptor 0 stores the rows bottom first. The expected output is exact, line by line, with
    // alpha shown as yes for four channels.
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
    // The converted file loads back byte for byte as the input's pixels.
    EXPECT_EQ(Bytes(*LoadTexture(out)), p.pixels);
}

TEST_F(TextureToolTest, NormalmapAndColorkeyWriteTheirResults) {
    // Gray gives a top row of 40, 40 and a bottom row of 40, 200. The colorkey arguments are
    // expected to clear the first pixel and leave the fourth, level 200, opaque.
    const std::string in = Write("flat.tga", fixtures::EncodeTga(fixtures::Gray(2, 2, {40, 40, 40, 200}), 0));
    const std::string normals = dir.Path("normals.tga");
    ASSERT_EQ(Run({"normalmap", in, normals, "7"}).exitCode, 0);
    const std::string keyed = dir.Path("keyed.tga");
    ASSERT_EQ(Run({"colorkey", in, keyed, "40", "40", "40", "0"}).exitCode, 0);

    fixtures::CerrCapture quiet;
    const std::vector<unsigned char> n = Bytes(*LoadTexture(normals));
    // Three bytes a pixel and no alpha: 2 x 2 x 3 = 12.
    ASSERT_EQ(n.size(), 12u);
    EXPECT_EQ(n[0], 128);      // (0,0): right neighbour equal
    EXPECT_GT(n[3 + 1], 128);  // (1,0): the pixel below is brighter
    const auto keyedTexture = LoadTexture(keyed);
    ASSERT_TRUE(keyedTexture->hasAlpha());
    const std::vector<unsigned char> k = Bytes(*keyedTexture);
    // Byte 3 is the first pixel's alpha and byte 15 the fourth's.
    EXPECT_EQ(k[3], 0);
    EXPECT_EQ(k[15], 255);
}

TEST_F(TextureToolTest, BadInputFileFailsNamingIt) {
    std::vector<unsigned char> truncated = fixtures::EncodeTga(Numbered(4, 4, 3), 0);
    // 30 bytes keep the 18-byte header and only 12 of the 48 pixel bytes, so the reader finds the
    // file short.
    truncated.resize(30);
    const std::string in = Write("broken.tga", truncated);
    const std::string out = dir.Path("out.tga");
    const Outcome o = Run({"convert", in, out});
    // Load failures exit with 1 and never create the output.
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
    // The cases cover: no arguments, an unknown command, a missing file or output, a scale that is
    // not wholly a finite number, a number outside 0 to 255, and three colorkey numbers instead of
    // four. All must exit with 2 and print the usage text.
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
    // None of the bad calls creates the output file.
    EXPECT_FALSE(std::filesystem::exists(out));
}

namespace {

// Lines of a program's standard error that are not the library's progress lines.
std::vector<std::string> ErrorLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    // rfind(prefix, 0) == 0 tests for a prefix, so lines starting "Loading " or "Saving " are
    // dropped and every other line is kept in order.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Loading ", 0) != 0 && line.rfind("Saving ", 0) != 0) lines.push_back(line);
    return lines;
}

// A file that exists but cannot be opened for reading, as the user running the tests: an
// unreadable file of one's own, or, for the superuser whom modes do not stop, a link to a
// kernel setting that no one may read. Empty when neither can be had here.
std::string MakeUnreadable(const std::string& path) {
    fixtures::WriteFile(path, std::string("secret"));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // If opening still succeeds despite mode none, the plain file cannot serve and is removed.
    if (!std::ifstream(path)) return path;
    std::filesystem::remove(path);
    const std::filesystem::path writeOnly = "/proc/sys/vm/drop_caches";
    std::error_code ec;
    // A missing or readable setting cannot serve either; the empty path tells the caller to skip.
    if (!std::filesystem::exists(writeOnly, ec) || std::ifstream(writeOnly)) return {};
    std::filesystem::create_symlink(writeOnly, path);
    return path;
}

}  // namespace

TEST_F(TextureToolTest, AFileThatCannotBeReadIsSaidOnceWithTheReason) {
    std::filesystem::create_directory(dir.Path("folder.tga"));
    std::filesystem::create_directory(dir.Path("folder.jpg"));
    struct Case {
        std::string file;
        std::string reason;
    };
    // Each missing file or directory must yield exactly one line: the tool's own, naming the path
    // and the reason, and never calling the file truncated.
    const Case cases[] = {
        {dir.Path("absent.tga"), "no such file"},
        {dir.Path("absent.jpg"), "no such file"},
        {dir.Path("absent.ppm"), "no such file"},
        {dir.Path("folder.tga"), "directory"},
        {dir.Path("folder.jpg"), "directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Outcome o = Run({"info", c.file});
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.out, "");
        const std::vector<std::string> lines = ErrorLines(o.err);
        ASSERT_EQ(lines.size(), 1u) << o.err;  // not the library's "[ERROR] " line as well
        EXPECT_EQ(lines[0].rfind("plink-texture: Unable to load ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.file), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("truncated"), std::string::npos) << lines[0];
    }
}

TEST_F(TextureToolTest, AnUnreadableFileIsToldFromAMissingOne) {
    const std::string unreadable = MakeUnreadable(dir.Path("locked.tga"));
    if (unreadable.empty()) GTEST_SKIP() << "no unreadable file can be made here";
    const Outcome locked = Run({"info", unreadable});
    // The missing file is run as well, so that "permission denied" is shown to come from the
    // locked file and not from every failed open.
    const Outcome missing = Run({"info", dir.Path("missing.tga")});
    EXPECT_EQ(locked.exitCode, 1);
    const std::vector<std::string> lines = ErrorLines(locked.err);
    ASSERT_EQ(lines.size(), 1u) << locked.err;
    EXPECT_NE(lines[0].find(unreadable), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("permission denied"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("no such file"), std::string::npos) << lines[0];
    EXPECT_EQ(missing.err.find("permission denied"), std::string::npos) << missing.err;
}

TEST_F(TextureToolTest, AnOutputThatCannotBeWrittenIsSaidOnceWithTheReason) {
    const std::string in = Write("pic.tga", fixtures::EncodeTga(Numbered(2, 2, 3), 0));
    std::filesystem::create_directory(dir.Path("taken.tga"));
    struct Case {
        std::string out;
        std::string reason;
    };
    // An output in a directory that does not exist, and an output path already taken by a
    // directory.
    const Case cases[] = {
        {dir.Path("nowhere/out.tga"), "no such directory"},
        {dir.Path("taken.tga"), "directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const Outcome o = Run({"convert", in, c.out});
        EXPECT_EQ(o.exitCode, 1);
        const std::vector<std::string> lines = ErrorLines(o.err);
        ASSERT_EQ(lines.size(), 1u) << o.err;
        EXPECT_EQ(lines[0].rfind("plink-texture: Unable to save ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.out), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    }
}

TEST_F(TextureToolTest, ABadArgumentIsNamedOnTheFirstLine) {
    const std::string in = Write("pic.tga", fixtures::EncodeTga(Numbered(2, 2, 3), 0));
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // Each case's first error line must start with the program's prefix and name the offending
    // argument. The cases are an unknown option or command, a command with too few or too many
    // arguments, and a bad number.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"shrink", in}, "shrink"},
        {{"info"}, "info"},
        {{"info", in, "extra"}, "info"},
        {{"normalmap", in, dir.Path("n.tga"), "steep"}, "steep"},
        {{"colorkey", in, dir.Path("k.tga"), "0", "300", "0", "0"}, "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.out, "");
        const std::string first = o.err.substr(0, o.err.find('\n'));
        EXPECT_EQ(first.rfind("plink-texture: ", 0), 0u) << first;
        EXPECT_NE(first.find(c.named), std::string::npos) << first;
    }
    // --help is not an error: it exits with 0, writes usage to standard output and nothing to
    // standard error.
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_NE(help.out.find("plink-texture convert IN OUT.tga"), std::string::npos) << help.out;
}

namespace {

std::vector<std::string> FilesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    // Sorted, so two listings compare equal whatever order the directory yields names in.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// A convert that runs out of room says so, fails, and leaves the file it would have
// replaced as it was: the disk filled up (a small tmpfs) or the process's file size limit
// reached, which fails the same write the same way.
class ConvertOutOfRoomTest : public TextureToolTest {
protected:
    // The mount point is made fresh under each test's directory, since SmallDisk needs it to
    // exist.
    ConvertOutOfRoomTest() { std::filesystem::create_directory(disk); }

    // An earlier picture at out.tga on the disk, then `fillUp`, then a convert of a larger
    // picture (12 KiB of pixels) onto it by `convert`.
    void ExpectConvertFailsKeepingTheEarlierFile(const std::function<void()>& fillUp,
                                                 const std::function<Outcome(const std::string&, const std::string&)>& convert) {
        // 64 x 64 x 3 = 12288 bytes of pixels, more than the 4096-byte file size limit and than
        // whatever room the filler leaves.
        const std::string in = Write("big.ppm", fixtures::WithPayload("P6\n64 64\n255\n", Numbered(64, 64, 3).pixels));
        const std::string out = disk + "/out.tga";
        const std::vector<unsigned char> earlier = fixtures::EncodeTga(Numbered(2, 2, 3), 0);
        // Written before fillUp, so the earlier file is in place when room runs out.
        fixtures::WriteFile(out, earlier);
        fillUp();
        // Taken after filling, so any temporary file the tool leaves behind shows up as an extra
        // name.
        const std::vector<std::string> filesBefore = FilesIn(disk);

        const Outcome o = convert(in, out);
        EXPECT_EQ(o.exitCode, 1);
        const std::vector<std::string> lines = ErrorLines(o.err);
        ASSERT_EQ(lines.size(), 1u) << o.err;
        EXPECT_EQ(lines[0].rfind("plink-texture: Unable to save tga " + out + " (write failed: ", 0), 0u) << lines[0];
        // The earlier file must survive byte for byte, neither truncated nor replaced by the
        // failed save.
        EXPECT_EQ(fixtures::ReadFile(out), earlier);
        EXPECT_EQ(FilesIn(disk), filesBefore) << "a file was left behind";
    }

    const std::string disk = dir.Path("disk");
};

TEST_F(ConvertOutOfRoomTest, OnAFullDisk) {
    const fixtures::SmallDisk small(disk, "64k");
    if (!small.Problem().empty()) GTEST_SKIP() << small.Problem();
    ExpectConvertFailsKeepingTheEarlierFile(
        [&] {
            // Whatever room the earlier file left, a file of zeros takes.
            std::ofstream filler(disk + "/filler", std::ios::binary);
            const std::string block(4096, '\0');
            // Up to 64 blocks of 4096 bytes, 256 KiB against a 64k tmpfs; flushing each block lets
            // the loop stop at the first write that fails.
            for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
        },
        [&](const std::string& in, const std::string& out) { return Run({"convert", in, out}); });
}

TEST_F(ConvertOutOfRoomTest, PastTheFileSizeLimit) {
    ExpectConvertFailsKeepingTheEarlierFile([] {},
                                            [&](const std::string& in, const std::string& out) {
                                                // Made inside the lambda, so the limit holds only
                                                // while the tool runs and reaches it through the
                                                // shell it starts. It is lifted once Run returns,
                                                // and the earlier file was written before it.
                                                const fixtures::FileSizeLimit limit(4096);
                                                return Run({"convert", in, out});
                                            });
}

// Onto a device, which can only be written in place: the failed writes are caught, and the
// device stays what it was.
TEST_F(TextureToolTest, ConvertOntoDevFullFails) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_character_file(fs::status("/dev/full", ec))) GTEST_SKIP() << "no /dev/full here";
    const std::string in = Write("pic.tga", fixtures::EncodeTga(Numbered(2, 2, 3), 0));
    const std::string out = dir.Path("full.tga");
    // The output is a link to /dev/full, where every write fails for lack of room. Afterwards it
    // must still be a link to the same character device, not a regular file put in its place.
    fs::create_symlink("/dev/full", out);
    const Outcome o = Run({"convert", in, out});
    EXPECT_EQ(o.exitCode, 1);
    const std::vector<std::string> lines = ErrorLines(o.err);
    ASSERT_EQ(lines.size(), 1u) << o.err;
    EXPECT_EQ(lines[0].rfind("plink-texture: Unable to save tga " + out + " (write failed: ", 0), 0u) << lines[0];
    EXPECT_TRUE(fs::is_character_file(fs::status("/dev/full")));
    EXPECT_TRUE(fs::is_symlink(out));
}

// The tool's user sees the damage the reader read past, though the tool says failures itself.
TEST_F(TextureToolTest, HarmlessDamageInAJpegIsSaidAndThePictureUsed) {
    const std::string path = dir.Path("stray.jpg");
    fixtures::WriteJpeg(path, 16, 8, fixtures::JpegKind::Gray, std::vector<unsigned char>(16 * 8, 90));
    std::vector<unsigned char> bytes = fixtures::ReadFile(path);
    // 32 bytes go in just before the closing EOI marker. libjpeg is expected to warn about
    // extraneous bytes but still decode the flat 16 x 8 picture.
    bytes.insert(bytes.end() - 2, 32, 0x5A);  // more than the decoder reads ahead
    fixtures::WriteFile(path, bytes);
    const Outcome o = Run({"info", path});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("width: 16\nheight: 8\n"), std::string::npos) << o.out;
    const std::vector<std::string> lines = ErrorLines(o.err);
    ASSERT_EQ(lines.size(), 1u) << o.err;
    // The warning line starts with "[WARNING] " and the path, while the tool still exits with 0.
    EXPECT_EQ(lines[0].rfind("[WARNING] " + path + ": ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("extraneous bytes"), std::string::npos) << lines[0];
}
