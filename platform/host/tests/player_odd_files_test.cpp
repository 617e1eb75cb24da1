// Data files that are no plain files, through the real player with both plug-ins: a FIFO, a
// folder, a link loop and an oversized file where a mesh, a picture, a program and a marker
// file should be. Each is one line naming the file and what it is; nothing waits; the first
// frame is drawn.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "player_test_support.h"

namespace {

namespace fs = std::filesystem;

class PlayerOddFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tavo-odd-files-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::copy(TAVO_DATA_DIR, root_, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

struct odd_kind {
    const char* name;
    void (*make)(const fs::path& path);
    const char* says;
};

const odd_kind odd_kinds[] = {
    {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "is a FIFO, not a file"},
    {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a directory"},
    {"a link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, "too many levels of symbolic links"},
    {"an oversized file",
     [](const fs::path& p) {
         { std::ofstream(p) << "x"; }
         fs::resize_file(p, std::uintmax_t{1} << 30);  // sparse: no disk is used
     },
     "larger than the"},
};

TEST_F(PlayerOddFiles, EachIsOneLineAndTheFirstFrameIsDrawn) {
    for (const char* file : {"models/dolphin1.x", "media/Water.bmp", "effects/SeaFloor.vsh", "bin/Data/camera_para.dat"}) {
        const fs::path path = root_ / file;
        const fs::path kept = root_ / "kept";
        fs::rename(path, kept);
        for (const odd_kind& odd : odd_kinds) {
            SCOPED_TRACE(std::string(file) + " as " + odd.name);
            odd.make(path);
            const fs::path shot = root_ / "shot.png";
            const run_result r = run_command("timeout 60 " + std::string(TAVO_PLAYER) + " --root " + root_.string() +
                                            " --headless --frames 2 --step 0.1 --camera none --screenshot " + shot.string());
            EXPECT_EQ(r.exit_code, 0) << r.output;
            std::size_t lines = 0;
            for (std::size_t at = r.output.find(path.string()); at != std::string::npos; at = r.output.find(path.string(), at + 1)) {
                const std::size_t end = r.output.find('\n', at);
                if (r.output.substr(at, end - at).find(odd.says) != std::string::npos) ++lines;
            }
            EXPECT_GE(lines, 1u) << r.output;
            std::error_code error;
            EXPECT_GT(fs::file_size(shot, error), 0u) << "no frame was drawn";
            fs::remove(shot, error);
            fs::remove_all(path);
        }
        fs::rename(kept, path);
    }
}

}  // namespace
