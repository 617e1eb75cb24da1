// plink --record, run as a user runs it in the demo's data directory, with no window at all
// (--headless): a clip of N frames at the window's size, the same frames on every run, one
// line and exit code 2 for a bad switch or an unknown encoder, and a failed clip (a full
// disk, a device that takes nothing, a place that takes no new file) exits non-zero with an
// earlier clip of that name left byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "movie_probe.h"
#include "program_run.h"
#include "small_disk.h"

namespace {

namespace fs = std::filesystem;
using media::testing::DecodeFrameBgra;
using media::testing::ProbeMovie;
using test_support::FileBytes;
using test_support::Listing;
using test_support::SmallDisk;

bool Mentions(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

class PlinkRecord : public ::testing::Test {
protected:
    program_run::Outcome Plink(const std::vector<std::string>& args) {
        return program_run::Run(PLINK_PROGRAM, args, scratch.Path(), PLINK_DATA_DIR);
    }
    // A headless clip of `frames` frames into `file`.
    program_run::Outcome Record(const fs::path& file, int frames, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"--headless", "--record", file.string(), "--frames", std::to_string(frames),
                                         "--fixed-step", "0.05"};
        args.insert(args.end(), more.begin(), more.end());
        return Plink(args);
    }
    program_run::ScratchDir scratch{"plink-record"};
};

TEST_F(PlinkRecord, AShortClipHoldsEveryFrameAtTheWindowSizeAndReplacesAnEarlierOne) {
    const fs::path clip = scratch.Path() / "clip.avi";
    { std::ofstream(clip, std::ios::binary) << test_support::EarlierFileBytes(); }
    const program_run::Outcome o = Record(clip, 12);
    ASSERT_EQ(o.exitCode, 0) << o.err;

    const std::optional<media::testing::MovieFacts> facts = ProbeMovie(clip);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->codec, "mpeg4") << "the encoder the recording dialog offers first";
    EXPECT_EQ(facts->width, 400);
    EXPECT_EQ(facts->height, 300);
    EXPECT_EQ(facts->framesRead, 12);
    EXPECT_EQ(Listing(scratch.Path()).count("clip.avi"), 1u);
    for (const std::string& name : Listing(scratch.Path())) EXPECT_EQ(name.find(".part"), std::string::npos) << name;

    // Not a terminal: one final progress line, no carriage returns.
    int progress = 0;
    for (const std::string& line : o.ErrLines()) progress += Mentions(line, "Recording ") ? 1 : 0;
    EXPECT_EQ(progress, 1) << o.err;
    EXPECT_TRUE(Mentions(o.err, "Recording " + clip.string() + ": frame 12/12\n")) << o.err;
    EXPECT_FALSE(Mentions(o.err, "\r")) << o.err;

    // The last frame shows the plate, not a cleared buffer.
    const std::optional<std::vector<std::uint8_t>> last = DecodeFrameBgra(clip, 11);
    ASSERT_TRUE(last);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < last->size(); i += 4)
        colours.insert(static_cast<std::uint32_t>((*last)[i] | (*last)[i + 1] << 8 | (*last)[i + 2] << 16));
    EXPECT_GT(colours.size(), 100u);
}

// The pictures' progress lines keep their words; --quiet leaves them and the clip's progress
// out, and a failure is still said.
TEST_F(PlinkRecord, QuietLeavesOutProgressButNotFailures) {
    const fs::path clip = scratch.Path() / "clip.avi";
    const program_run::Outcome spoken = Record(clip, 2);
    ASSERT_EQ(spoken.exitCode, 0) << spoken.err;
    int loading = 0;
    for (const std::string& line : spoken.ErrLines())
        loading += line.rfind("Loading TGA image ", 0) == 0 && line.ends_with(" RGB") ? 1 : 0;
    EXPECT_EQ(loading, 4) << spoken.err;
    EXPECT_TRUE(Mentions(spoken.err, "Recording " + clip.string() + ": frame 2/2\n")) << spoken.err;

    const program_run::Outcome quiet = Record(clip, 2, {"--quiet"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(ProbeMovie(clip)->framesRead, 2);

    const program_run::Outcome failed = Record(clip, 2, {"--quiet", "--encoder", "no-such-encoder"});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_TRUE(Mentions(failed.err, "plink: ")) << failed.err;
    EXPECT_EQ(failed.ErrLines().size(), 1u) << failed.err;
}

TEST_F(PlinkRecord, TwoRunsGiveTheSameFramesWithTheEncoderNamed) {
    constexpr int Frames = 8;
    const fs::path first = scratch.Path() / "first.avi", second = scratch.Path() / "second.avi";
    for (const fs::path& clip : {first, second}) {
        const program_run::Outcome o = Record(clip, Frames, {"--encoder", "rawvideo"});
        ASSERT_EQ(o.exitCode, 0) << o.err;
    }
    const std::optional<media::testing::MovieFacts> facts = ProbeMovie(first);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->codec, "rawvideo");
    EXPECT_EQ(facts->framesRead, Frames);
    for (int i = 0; i < Frames; ++i) {
        const auto a = DecodeFrameBgra(first, i), b = DecodeFrameBgra(second, i);
        ASSERT_TRUE(a && b) << "frame " << i;
        EXPECT_TRUE(*a == *b) << "frame " << i << " differs between the runs";
    }
    EXPECT_FALSE(*DecodeFrameBgra(first, 0) == *DecodeFrameBgra(first, Frames - 1)) << "the drops move";
}

TEST_F(PlinkRecord, ABadValueOrAnUnknownEncoderEndsItWithOneLineAndCode2) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {{"--record"}, {"--record"}},
        {{"--record", ""}, {"--record"}},
        {{"--record", "c.avi"}, {"--record", "--frames"}},
        {{"--record", "c.avi", "--frames", "0"}, {"--frames", "0"}},
        {{"--record", "c.avi", "--frames", "-3"}, {"--frames", "-3"}},
        {{"--record", "c.avi", "--frames", "4", "--fixed-step", "0"}, {"--fixed-step"}},
        {{"--record", "c.avi", "--frames", "4", "--fixed-step", "soon"}, {"--fixed-step", "soon"}},
        {{"--record", "c.avi", "--frames", "4", "--encoder"}, {"--encoder"}},
        {{"--encoder", "mpeg4", "--frames", "4"}, {"--encoder", "--record"}},
        // An unknown encoder: its name and the ones there are.
        {{"--record", "c.avi", "--frames", "4", "--encoder", "no-such-codec"}, {"no-such-codec", "mpeg4", "rawvideo"}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const program_run::Outcome o = Plink(c.args);
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.out, "");
        const std::vector<std::string> lines = o.ErrLines();
        ASSERT_EQ(lines.size(), 1u) << o.err;
        EXPECT_EQ(lines[0].rfind("plink: ", 0), 0u) << lines[0];
        for (const std::string& name : c.named) EXPECT_TRUE(Mentions(lines[0], name)) << lines[0];
    }
    EXPECT_EQ(Listing(scratch.Path()), (std::set<std::string>{"stderr.txt", "stdout.txt"})) << "nothing recorded";
}

TEST_F(PlinkRecord, ADeviceThatTakesNothingFailsTheRun) {
    const program_run::Outcome o = Record("/dev/full", 4);
    EXPECT_NE(o.exitCode, 0);
    EXPECT_NE(o.exitCode, -1) << "ended by itself";
    EXPECT_TRUE(Mentions(o.err, "/dev/full")) << o.err;
    EXPECT_TRUE(Mentions(o.err, "No space left on device")) << o.err;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A disk that fills up half-way and one that takes no new file: the run fails, says so, and
// the earlier clip is as it was, with nothing left beside it.
TEST_F(PlinkRecord, AFullOrReadOnlyDiskFailsTheRunAndKeepsTheEarlierClip) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        std::string why;
        const std::unique_ptr<SmallDisk> disk = SmallDisk::Mount(scratch.Path() / "disk", 512 * 1024, &why);
        if (!disk) GTEST_SKIP() << why;
        const fs::path clip = disk->Path() / "clip.avi";
        { std::ofstream(clip, std::ios::binary) << test_support::EarlierFileBytes(); }
        if (readOnly && !disk->MakeReadOnly()) GTEST_SKIP() << "the tmpfs cannot be made read-only";

        // Raw frames of 480 000 bytes: the second one no longer fits.
        const program_run::Outcome o = Record(clip, 12, {"--encoder", "rawvideo"});
        EXPECT_EQ(o.exitCode, 1) << o.err;
        EXPECT_TRUE(Mentions(o.err, readOnly ? "Read-only file system" : "No space left on device")) << o.err;
        EXPECT_TRUE(Mentions(o.err, "plink: " + clip.string() + " was not written")) << o.err;
        EXPECT_FALSE(Mentions(o.err, "frame 12/12")) << o.err;
        EXPECT_EQ(FileBytes(clip), test_support::EarlierFileBytes());
        EXPECT_EQ(Listing(disk->Path()), std::set<std::string>{"clip.avi"}) << "no temporary file left";
    }
}

}  // namespace
