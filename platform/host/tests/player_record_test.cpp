// The player unattended and alike every time: two runs of the same switches give the same
// picture on every scene the menus reach (the test picture and a --video movie follow host
// time); and tavo --record, with no window at all: a clip of N frames at the --size, one
// line and exit code 2 for a bad switch, and a failed clip (a device that takes nothing, a
// full or read-only disk) exits 1 with an earlier file of that name left byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "movie_probe.h"
#include "player_test_support.h"
#include "small_disk.h"

namespace {

namespace fs = std::filesystem;
using media::testing::DecodeFrameBgra;
using media::testing::ProbeMovie;
using test_support::FileBytes;
using test_support::Listing;
using test_support::SmallDisk;

// Substring test used for every output check below, so a message may sit anywhere in the player's
// combined output.
bool mentions(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Single quotes keep a path with spaces as one word in the shell command lines built below, such
// as the "cd … &&" line at the bad-switch test.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Each test gets its own scratch folder named by process id; SetUp first removes whatever an
// earlier process with the same id left there.
class PlayerUnattended : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_ = fs::temp_directory_path() / ("tavo-unattended-" + std::to_string(::getpid()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }
    // The player with no window and no camera, seeded, at a fixed step.
    run_result play(const std::string& switches) const {
        return run_player("--headless --camera none --seed 1 " + switches);
    }
    // Holds screenshots, clips and the small disk's mount point; every listing check is made
    // against it or a folder inside it.
    fs::path scratch_;
};

// "Scene path, then inputs": every menu level and the scenes behind them.
struct scene_case {
    // Label shown through SCOPED_TRACE, so a failure names the scene.
    const char* name;
    // Appended after the fixed frame, step, size and screenshot switches in each run.
    const char* switches;
};
// Slot paths such as "menu/tavo/3/5/5" are resolved by --scene; the two --video cases join
// TAVO_DATA_DIR into the literal at compile time.
const scene_case scene_cases[] = {
    {"top menu", "--scene menu/tavo"},
    {"tutorial", "--scene menu/tavo --input 0.3:arrow:down --input 0.6:key:return"},
    {"promotion", "--scene menu/tavo --input 0.2:key:return"},
    {"poem", "--scene menu/tavo/1 --input 0.2:key:return"},
    {"vez", "--scene menu/present --input 0.2:key:return"},
    {"shader", "--scene menu/tavo/3/5/2"},
    {"dolphin", "--scene menu/tavo/3/5/3"},
    {"water", "--scene menu/tavo/3/5/4"},
    {"spectrum", "--scene menu/tavo/3/5/5"},
    {"flag", "--scene menu/tavo/3/5/6"},
    {"flag on a movie", "--scene menu/tavo/3/5/6 --video " TAVO_DATA_DIR "/media/markers.avi"},
    {"vision on its movie", "--scene menu/tavo/3/7/2/2 --video " TAVO_DATA_DIR "/media/markers.avi"},
    {"story 1", "--scene menu/tavo/3/4/1"},
    {"story 2", "--scene menu/tavo/3/4/2"},
    {"story 3", "--scene menu/tavo/3/4/3"},
    {"demonstration lecture", "--scene menu/tavo/3/5/1"},
    {"visual lecture", "--scene menu/tavo/4"},
    {"course lecture", "--scene menu/media/1"},
    {"text scene turning its pages", "--scene text/vez"},
    {"questions", "--scene text/roundup"},
};

// Each case runs twice into first.png and second.png and compares the files byte for byte, so the
// PNG encoding must be repeatable too, not only the drawing.
TEST_F(PlayerUnattended, TheSameSwitchesGiveTheSamePictureOnEveryScene) {
    for (const scene_case& c : scene_cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> pictures;
        for (const char* run : {"first", "second"}) {
            const fs::path shot = scratch_ / (std::string(run) + ".png");
            const run_result r = play("--frames 45 --step 0.1 --size 320x240 --screenshot " + quoted(shot) + " " + c.switches);
            ASSERT_EQ(r.exit_code, 0) << r.output;
            pictures.push_back(FileBytes(shot));
            // An empty byte string means no screenshot was read, which ends this case before
            // comparing.
            ASSERT_FALSE(pictures.back().empty());
        }
        // EXPECT_TRUE on == rather than EXPECT_EQ, so a failure does not print two whole PNG
        // files.
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the two runs' pictures differ";
    }
}

// Twelve frames at 0.25 s cover 3 s of host time; the return at 0.2 s enters the promotion early
// in the clip.
TEST_F(PlayerUnattended, AClipHoldsEveryFrameAtTheSizeAndReplacesAnEarlierOne) {
    const fs::path clip = scratch_ / "promotion.avi";
    { std::ofstream(clip, std::ios::binary) << test_support::EarlierFileBytes(); }
    const run_result r = play("--record " + quoted(clip) + " --frames 12 --step 0.25 --size 320x240 --input 0.2:key:return");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::optional<media::testing::MovieFacts> facts = ProbeMovie(clip);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->codec, "mpeg4") << "the default encoder";
    EXPECT_EQ(facts->width, 320);
    EXPECT_EQ(facts->height, 240);
    EXPECT_EQ(facts->framesRead, 12);
    EXPECT_EQ(Listing(scratch_), std::set<std::string>{"promotion.avi"}) << "no temporary file left";
    // Not a terminal: the one final progress line.
    EXPECT_TRUE(mentions(r.output, "Recording " + clip.string() + ": frame 12/12\n")) << r.output;
    // No carriage return: off a terminal the progress line is not redrawn in place.
    EXPECT_FALSE(mentions(r.output, "\r")) << r.output;

    // Frames of a clip are the same in every run, and they move.
    const fs::path again = scratch_ / "again.avi";
    ASSERT_EQ(play("--record " + quoted(again) + " --frames 12 --step 0.25 --size 320x240 --input 0.2:key:return").exit_code, 0);
    // First, middle and last of the twelve frame indices.
    for (const int frame : {0, 5, 11}) {
        const auto a = DecodeFrameBgra(clip, frame), b = DecodeFrameBgra(again, frame);
        ASSERT_TRUE(a && b) << "frame " << frame;
        EXPECT_TRUE(*a == *b) << "frame " << frame << " differs between the runs";
    }
    // Frames 0 and 11 were asserted decodable in the loop above, so these dereferences rest on
    // that.
    EXPECT_FALSE(*DecodeFrameBgra(clip, 0) == *DecodeFrameBgra(clip, 11)) << "the presentation moves";
}

TEST_F(PlayerUnattended, ABadClipSwitchOrAnUnknownEncoderIsOneLineAndCode2) {
    struct bad_case {
        const char* switches;
        std::vector<std::string> named;
    };
    // Each entry's list holds words the single error line must contain, e.g. --record without
    // --frames names both switches, and --step 0 names --fixed-step.
    const bad_case cases[] = {
        {"--record", {"--record"}},
        {"--record ''", {"--record"}},
        {"--record c.avi", {"--record", "--frames"}},
        {"--record c.avi --frames 0", {"--frames", "0"}},
        {"--record c.avi --frames 4 --step 0", {"--fixed-step"}},
        {"--record c.avi --frames 4 --encoder", {"--encoder"}},
        {"--encoder mpeg4 --frames 4", {"--encoder", "--record"}},
        {"--record c.avi --frames 4 --encoder no-such-codec", {"no-such-codec", "mpeg4", "rawvideo"}},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.switches);
        // Run from inside the scratch folder, so a relative c.avi would land there and be caught
        // by the emptiness check at the end.
        const run_result r = run_command("cd " + quoted(scratch_) + " && " + TAVO_PLAYER + " --headless " + c.switches);
        EXPECT_EQ(r.exit_code, 2) << r.output;
        // ASSERT ends the test at the first case whose output is not exactly one
        // newline-terminated line.
        ASSERT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        // rfind from position 0 returning 0 is a prefix test for "tavo: ".
        EXPECT_EQ(r.output.rfind("tavo: ", 0), 0u) << r.output;
        for (const std::string& name : c.named) EXPECT_TRUE(mentions(r.output, name)) << r.output;
    }
    EXPECT_TRUE(Listing(scratch_).empty()) << "nothing recorded";
}

TEST_F(PlayerUnattended, AClipThatCannotBeWrittenFailsTheRunAndKeepsTheEarlierFile) {
    // Writing to /dev/full fails with "No space left on device" without needing a small disk.
    const run_result full = play("--record /dev/full --frames 4 --step 0.1 --size 320x240");
    EXPECT_EQ(full.exit_code, 1) << full.output;
    EXPECT_TRUE(mentions(full.output, "/dev/full")) << full.output;
    EXPECT_TRUE(mentions(full.output, "No space left on device")) << full.output;

    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "full");
        std::string why;
        // A 512 KiB disk; when it cannot be mounted, GTEST_SKIP ends the whole test, including the
        // read-only pass.
        const std::unique_ptr<SmallDisk> disk = SmallDisk::Mount(scratch_ / "disk", 512 * 1024, &why);
        if (!disk) GTEST_SKIP() << why;
        const fs::path clip = disk->Path() / "clip.avi";
        { std::ofstream(clip, std::ios::binary) << test_support::EarlierFileBytes(); }
        // Made read-only only after the earlier file is written, so that file exists on both
        // passes.
        if (read_only && !disk->MakeReadOnly()) GTEST_SKIP() << "the tmpfs cannot be made read-only";
        // Raw frames of 307 200 bytes: the second one no longer fits.
        const run_result r = play("--record " + quoted(clip) + " --frames 12 --step 0.1 --size 320x240 --encoder rawvideo");
        // Two raw frames take 614 400 bytes, more than the disk's 524 288.
        EXPECT_EQ(r.exit_code, 1) << r.output;
        EXPECT_TRUE(mentions(r.output, read_only ? "Read-only file system" : "No space left on device")) << r.output;
        EXPECT_TRUE(mentions(r.output, "tavo: " + clip.string() + " was not written")) << r.output;
        // On both passes the earlier bytes must survive unchanged, even on the full disk where
        // overwriting them was possible.
        EXPECT_EQ(FileBytes(clip), test_support::EarlierFileBytes());
        EXPECT_EQ(Listing(disk->Path()), std::set<std::string>{"clip.avi"}) << "no temporary file left";
    }
}

}  // namespace
