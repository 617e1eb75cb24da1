// plink's screenshot switch, run as a user runs it in the demo's data directory: a
// screenshot that cannot be written fails the run, naming the file; one taken without a
// window (--headless) shows the frame that was drawn, and an empty one is said to be.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "program_run.h"
#include "small_disk.h"

namespace {

namespace fs = std::filesystem;

// The different colours of a picture file; empty when it cannot be read.
std::set<std::uint32_t> ColoursOf(const fs::path& file) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* data = stbi_load(file.c_str(), &width, &height, &channels, 3);
    std::set<std::uint32_t> colours;
    if (!data) return colours;
    for (int i = 0; i < width * height; ++i)
        colours.insert(static_cast<std::uint32_t>(data[3 * i] << 16 | data[3 * i + 1] << 8 | data[3 * i + 2]));
    stbi_image_free(data);
    return colours;
}

bool Mentions(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

class PlinkScreenshot : public ::testing::Test {
protected:
    program_run::Outcome Plink(const std::vector<std::string>& args) {
        return program_run::Run(PLINK_PROGRAM, args, scratch.Path(), PLINK_DATA_DIR);
    }
    program_run::ScratchDir scratch{"plink-screenshot"};
};

TEST_F(PlinkScreenshot, OneThatCannotBeWrittenFailsTheRunNamingTheFile) {
    fs::create_directories(scratch.Path() / "taken.png");  // a directory where the picture would go
    const std::string unwritable[] = {
        (scratch.Path() / "no-such-directory" / "shot.png").string(),
        (scratch.Path() / "taken.png").string(),
    };
    for (const std::string& shot : unwritable) {
        for (const char* mode : {"--headless", "--hidden"}) {
            SCOPED_TRACE(shot + " " + mode);
            const program_run::Outcome o = Plink({mode, "--frames", "2", "--fixed-step", "0.05", "--screenshot", shot});
            EXPECT_EQ(o.exitCode, 1) << o.err;
            int naming = 0;
            for (const std::string& line : o.ErrLines()) naming += Mentions(line, shot) ? 1 : 0;
            EXPECT_EQ(naming, 1) << "one line names the file:\n" << o.err;
        }
    }
    EXPECT_FALSE(fs::exists(scratch.Path() / "no-such-directory"));
}

// A disk that fills up or a device that takes nothing: the run fails, one line names the
// file, and an earlier screenshot of that name stays byte for byte.
TEST_F(PlinkScreenshot, AFullDiskFailsTheRunAndKeepsTheEarlierScreenshot) {
    const std::string earlier(2000, 'e');
    std::string why;
    const std::unique_ptr<test_support::SmallDisk> disk =
        test_support::SmallDisk::Mount(scratch.Path() / "disk", 64 * 1024, &why);
    if (!disk) GTEST_SKIP() << why;
    const fs::path onDisk = disk->Path() / "shot.png";
    { std::ofstream(onDisk, std::ios::binary) << earlier; }
    ASSERT_TRUE(disk->Fill("filler"));
    const fs::path toDevice = scratch.Path() / "full.png";
    fs::create_symlink("/dev/full", toDevice);

    for (const fs::path& shot : {onDisk, toDevice}) {
        SCOPED_TRACE(shot.string());
        const program_run::Outcome o = Plink({"--headless", "--frames", "2", "--fixed-step", "0.05", "--screenshot", shot.string()});
        EXPECT_EQ(o.exitCode, 1) << o.err;
        int naming = 0;
        for (const std::string& line : o.ErrLines())
            naming += Mentions(line, shot.string()) && Mentions(line, "No space left on device") ? 1 : 0;
        EXPECT_EQ(naming, 1) << o.err;
    }
    EXPECT_EQ(test_support::FileBytes(onDisk), earlier);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(disk->Path())) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"filler", "shot.png"})) << "no temporary file left";
}

TEST_F(PlinkScreenshot, HeadlessShowsTheFrameDrawn) {
    const fs::path shot = scratch.Path() / "headless.png";
    const program_run::Outcome o = Plink({"--headless", "--frames", "10", "--fixed-step", "0.05", "--screenshot", shot.string()});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_FALSE(Mentions(o.err, "empty")) << o.err;
    // The tiled plate, its shading and the status text: far more than a cleared buffer.
    EXPECT_GT(ColoursOf(shot).size(), 100u);
}

TEST_F(PlinkScreenshot, AnEmptyOneIsSaidToBe) {
    // No frame at all, and frames in which time never moves (each one skipped): the
    // picture is written, and standard error says there is nothing on it.
    const std::vector<std::vector<std::string>> nothingDrawn = {
        {"--frames", "0"},
        {"--frames", "3", "--fixed-step", "0"},
    };
    for (const auto& run : nothingDrawn) {
        SCOPED_TRACE(run[1]);
        const fs::path shot = scratch.Path() / "empty.png";
        std::vector<std::string> args = {"--headless", "--screenshot", shot.string()};
        args.insert(args.end(), run.begin(), run.end());
        const program_run::Outcome o = Plink(args);
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_TRUE(fs::exists(shot));
        bool said = false;
        for (const std::string& line : o.ErrLines()) said = said || (Mentions(line, shot.string()) && Mentions(line, "empty"));
        EXPECT_TRUE(said) << o.err;
        fs::remove(shot);
    }
}

}  // namespace
