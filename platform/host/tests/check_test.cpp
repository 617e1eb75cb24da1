// tavo-check on the build's data root (all good) and on copies with a damaged file of each
// kind: the file, the reason and, for a whole root, the scenes named; exit codes 0, 1 and 2.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "player_test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool at TAVO_CHECK with these arguments through run_command and returns that result.
run_result check(const std::string& arguments) { return run_command(std::string(TAVO_CHECK) + " " + arguments); }

// Single quotes keep a path with spaces as one shell argument.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// One file of each kind the plug-ins read, as the build lays them out.
const char* const files_of_each_kind[] = {
    "models/dolphin1.x",    "effects/tavo.fx",       "effects/SeaFloor.vsh", "effects/tavo_water.frag",
    "media/Water.bmp",      "media/katrel.jpg",      "media/LobbyCube.dds",  "media/markers.avi",
    "scripts/scene.pl",     "bin/scene.pl",          "bin/Data/camera_para.dat", "bin/Data/patt.sun",
    "bin/Data/tavo_data",   "text/vez.txt",          "text/course.txt",
};

// The whole sample set first goes in one run of named files, each reported by its path as OK. Then
// the data root is checked with --root, which must end with 0 problems.
TEST(TavoCheck, TheBuildsDataRootIsAllGood) {
    std::string arguments;
    for (const char* file : files_of_each_kind) arguments += " " + quoted(fs::path(TAVO_DATA_DIR) / file);
    const run_result files = check(arguments);
    EXPECT_EQ(files.exit_code, 0) << files.output;
    for (const char* file : files_of_each_kind)
        EXPECT_NE(files.output.find((fs::path(TAVO_DATA_DIR) / file).string() + ": OK, "), std::string::npos)
            << file << "\n" << files.output;
    // The same data checked as a root instead of file by file.
    const run_result root = check("--root " + quoted(TAVO_DATA_DIR));
    EXPECT_EQ(root.exit_code, 0) << root.output;
    EXPECT_NE(root.output.find(", 0 problems"), std::string::npos) << root.output;
}

// Each test gets its own copy of the data root, named by process id, so damaging files never
// touches the build's data.
class TavoCheckCopy : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tavo-check-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same pid left before copying.
        fs::remove_all(root_);
        fs::copy(TAVO_DATA_DIR, root_, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root_); }
    // remove_all comes first so that a directory, FIFO or link at the path becomes a plain file
    // with the text.
    void replace(const std::string& file, const std::string& text) const {
        fs::remove_all(root_ / file);
        std::ofstream(root_ / file, std::ios::binary) << text;
    }
    fs::path root_;
};

// Each file is damaged in its copy and checked with an untouched file. The run must give exit code
// 1, name the damaged file as unusable with the expected reason, and still report the other file
// OK.
TEST_F(TavoCheckCopy, ADamagedFileOfEachKindIsNamedWithItsReason) {
    struct damaged {
        const char* file;
        void (*damage)(const fs::path& path);
        const char* says;
    };
    // The damages cover bad contents and paths that are not regular files: a directory, a FIFO and
    // a link to itself.
    const damaged cases[] = {
        {"models/dolphin1.x", [](const fs::path& p) { std::ofstream(p) << "xof 0303txt 0032\nMesh { 99999999; }"; },
         "more than the rest of the file holds"},
        {"effects/tavo.fx", [](const fs::path& p) { std::ofstream(p) << "technique { \x01\x02 }"; }, "\\x01"},
        {"effects/SeaFloor.vsh", [](const fs::path& p) { fs::create_directory(p); }, "is a directory"},
        {"media/Water.bmp", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "is a FIFO, not a file"},
        {"media/LobbyCube.dds", [](const fs::path& p) { std::ofstream(p) << "DDS "; }, "too short"},
        {"media/katrel.jpg", [](const fs::path& p) { fs::create_symlink(p, p); }, "too many levels of symbolic links"},
        {"scripts/scene.pl", [](const fs::path& p) { std::ofstream(p) << ":- shell('touch /tmp/tavo-check-ran').\n"; },
         "refused shell"},
        {"bin/Data/camera_para.dat", [](const fs::path& p) { std::ofstream(p) << "short"; }, "holds 5 bytes"},
        {"bin/Data/patt.sun", [](const fs::path& p) { std::ofstream(p) << "1 2 3"; }, "ends after"},
        {"bin/Data/tavo_data", [](const fs::path& p) { std::ofstream(p) << "many\n"; }, "tavo_data"},
        {"text/vez.txt", [](const fs::path& p) { std::ofstream(p) << "4.6 = me\n4.6 = you\n"; }, "line 2: 4.6 set a second time"},
    };
    for (const damaged& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = root_ / c.file;
        // The damages that create something need the path free, so the original goes first.
        fs::remove_all(path);
        c.damage(path);
        // lobbyxpos.jpg stays intact and comes second, so the check has to keep going past a bad
        // file.
        const run_result r = check(quoted(path) + " " + quoted(root_ / "media/lobbyxpos.jpg"));
        EXPECT_EQ(r.exit_code, 1) << r.output;
        EXPECT_NE(r.output.find(path.string() + ": cannot be used: "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("lobbyxpos.jpg: OK, "), std::string::npos) << "the other file is still checked";
    }
    // The damaged scripts ask for a shell command; checking them must not run it.
    EXPECT_FALSE(fs::exists("/tmp/tavo-check-ran"));
}

// A damaged model, a FIFO, a script with a shell call and a caption file with an unknown key. The
// root check must name each file, also give the model's scene "object/dolphin", and not report 0
// problems.
TEST_F(TavoCheckCopy, ARootWithDamagedFilesNamesTheFilesAndTheirScenes) {
    replace("models/dolphin1.x", "xof 0303txt 0032\nMesh { 99999999; }");
    fs::remove(root_ / "media/Water.bmp");
    // Without the FIFO the expectation about it below would test nothing, so the test stops here
    // if mkfifo fails.
    ASSERT_EQ(::mkfifo((root_ / "media/Water.bmp").c_str(), 0600), 0);
    replace("bin/scene.pl", ":- shell('touch /tmp/tavo-check-ran').\n");
    replace("text/vez.txt", "authors = me\nauthor = me\n");
    const run_result r = check("--root " + quoted(root_));
    EXPECT_EQ(r.exit_code, 1) << r.output;
    for (const std::string& expected :
         {std::string("object/dolphin"), (root_ / "models/dolphin1.x").string(), (root_ / "media/Water.bmp").string() + ": is a FIFO",
          (root_ / "bin/scene.pl").string(), (root_ / "text/vez.txt").string() + "\" line 2: \"author\" is no caption"})
        EXPECT_NE(r.output.find(expected), std::string::npos) << expected << "\n" << r.output;
    EXPECT_EQ(r.output.find(", 0 problems"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists("/tmp/tavo-check-ran"));
}

// Exit code 2 with usage text: no arguments, an unknown option, --root without a directory, with
// one that doesn't exist, or with two.
TEST(TavoCheck, ABadCommandLineIsExitCodeTwo) {
    for (const char* arguments : {"", "--frobnicate x.x", "--root", "--root /nonexistent/root", "--root a b"}) {
        SCOPED_TRACE(arguments);
        const run_result r = check(arguments);
        EXPECT_EQ(r.exit_code, 2) << r.output;
        EXPECT_NE(r.output.find("Usage: tavo-check"), std::string::npos) << r.output;
    }
}

}  // namespace
