/*
 * Tests the recorder against a fake window and a spying codec chooser, reading the finished movies
 * back with a probe and a frame decoder. The tests cover the order of set-up (file before chooser,
 * chooser at the first frame), the log lines and progress counts, and how a failure stops the
 * recording and reaches the handler once. They also cover when an older movie file is replaced, or
 * is left byte for byte with nothing beside it.
 */
#include "capture/avi_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "capture_fixtures.h"
#include "small_disk.h"

namespace plink {
namespace {

using media::testing::DecodeFrameBgra;
using media::testing::MovieFacts;
using media::testing::ProbeMovie;
using testing::ChooserLog;
using testing::FakeWindow;
using testing::SpyChooser;

// Each test gets its own scratch directory, log stream, fake window, chooser record and recorder.
class AviRecorderTest : public ::testing::Test {
protected:
    std::string Log() const { return log_.str(); }
    // A missing or unreadable file counts as zero frames, so tests can check that no movie was
    // written.
    int FramesIn(const std::string& file) {
        const std::optional<MovieFacts> facts = ProbeMovie(file);
        return facts ? facts->framesRead : 0;
    }

    media::testing::ScratchDirectory scratch_;
    std::ostringstream log_;
    FakeWindow window_;
    ChooserLog chooser_;
    // This is declared last so it is built after the log and chooser record it uses and destroyed
    // before them, which lets its destructor still write to log_.
    AviRecorder recorder_{std::make_unique<SpyChooser>(chooser_), log_};
};

// These are the defaults before any Start: a size of -1, no failure and no open movie.
TEST_F(AviRecorderTest, StartsWithTheInitialMembers) {
    EXPECT_EQ(recorder_.FileName(), "movie.avi");
    EXPECT_EQ(recorder_.Width(), -1);
    EXPECT_EQ(recorder_.Height(), -1);
    EXPECT_EQ(recorder_.FrameCount(), 0);
    EXPECT_TRUE(recorder_.Ok());
    EXPECT_FALSE(recorder_.MovieOpen());
}

TEST_F(AviRecorderTest, RecordsTenFramesAsA33FpsMovieOfKeyFrames) {
    ASSERT_TRUE(recorder_.Start(window_.Source(), 400, 300, "capture.avi"));
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(recorder_.AddFrame()) << "frame " << i;
    EXPECT_EQ(recorder_.FrameCount(), 10);
    recorder_.Stop();

    // Without a progress handler the log has one starting line and then one line per frame.
    std::string expected = "Starting 400 x 300 capture to file: capture.avi\n";
    for (int i = 1; i <= 10; ++i) expected += "Wrote frame " + std::to_string(i) + ".\n";
    EXPECT_EQ(Log(), expected);

    const std::optional<MovieFacts> facts = ProbeMovie("capture.avi");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->width, 400);
    EXPECT_EQ(facts->height, 300);
    EXPECT_EQ(facts->frameRate, "33/1");
    EXPECT_EQ(facts->framesRead, 10);
    // Every frame of the movie is a key frame.
    EXPECT_EQ(facts->keyFrames, std::vector<int>(10, 1));
    ASSERT_EQ(facts->packetFlags.size(), 10u);
    for (const std::string& flags : facts->packetFlags) EXPECT_EQ(flags.front(), 'K');

    // Raw frames come back exactly: movie frame 5 is what the sixth grab showed.
    const std::optional<std::vector<std::uint8_t>> decoded = DecodeFrameBgra("capture.avi", 5);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, media::testing::BgraBytes(window_.Pattern(400, 300, 6)));
}

TEST_F(AviRecorderTest, AsksForTheCodecOnceAtTheFirstFrameNotAtStart) {
    // Start alone grabs nothing, asks nobody and creates no file.
    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "capture.avi"));
    EXPECT_EQ(chooser_.calls, 0);
    EXPECT_EQ(window_.grabs, 0);
    EXPECT_FALSE(std::filesystem::exists("capture.avi")) << "no file before the first frame";

    ASSERT_TRUE(recorder_.AddFrame());
    EXPECT_EQ(chooser_.calls, 1);
    EXPECT_NE(std::find(chooser_.offered.begin(), chooser_.offered.end(), "rawvideo"), chooser_.offered.end());
    // The first frame is in the temporary file, so the movie's own name does not exist yet.
    EXPECT_FALSE(std::filesystem::exists("capture.avi")) << "the movie takes its name when it is finished";

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(recorder_.AddFrame());
    // Later frames reuse the encoder chosen for the first.
    EXPECT_EQ(chooser_.calls, 1);
    recorder_.Stop();
    EXPECT_EQ(FramesIn("capture.avi"), 4);
}

TEST_F(AviRecorderTest, CancelledCodecChoiceWritesNothingUntilTheNextStart) {
    chooser_.answer = std::nullopt;
    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "capture.avi"));
    // An empty answer fails the first frame, and the recorder then refuses frames until the next
    // Start.
    EXPECT_FALSE(recorder_.AddFrame());
    EXPECT_FALSE(recorder_.Ok());
    EXPECT_NE(Log().find("\nAVISaveOptions failed.\n"), std::string::npos) << Log();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(recorder_.AddFrame());
    EXPECT_EQ(window_.grabs, 1) << "frames after the failure are not even grabbed";
    EXPECT_EQ(chooser_.calls, 1);
    EXPECT_EQ(recorder_.FrameCount(), 0);
    recorder_.Stop();
    EXPECT_EQ(FramesIn("capture.avi"), 0);
    EXPECT_EQ(Log().find("Wrote frame"), std::string::npos);

    chooser_.answer = "rawvideo";
    // A new Start clears the failure, and its first frame asks the chooser again.
    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "capture.avi"));
    EXPECT_TRUE(recorder_.Ok());
    EXPECT_TRUE(recorder_.AddFrame());
    EXPECT_EQ(chooser_.calls, 2);
    recorder_.Stop();
    EXPECT_EQ(FramesIn("capture.avi"), 1);
}

TEST_F(AviRecorderTest, StopThenStartBeginsANewMovieFromFrameZero) {
    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "capture.avi"));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(recorder_.AddFrame());
    recorder_.Stop();
    ASSERT_EQ(FramesIn("capture.avi"), 5);

    window_.grabs = 0;
    window_.firstPattern = 3;  // the second movie starts with another picture than the first
    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "capture.avi"));
    EXPECT_EQ(recorder_.FrameCount(), 0);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(recorder_.AddFrame());
    recorder_.Stop();

    // The chooser is asked once per movie.
    EXPECT_EQ(chooser_.calls, 2);
    EXPECT_EQ(FramesIn("capture.avi"), 3);
    const std::optional<std::vector<std::uint8_t>> first = DecodeFrameBgra("capture.avi", 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, media::testing::BgraBytes(window_.Pattern(32, 24, 1)));
    // Only the log from the second Start on is compared, and its frame numbers start again from 1.
    const std::string second = Log().substr(Log().rfind("Starting 32 x 24"));
    EXPECT_EQ(second, "Starting 32 x 24 capture to file: capture.avi\nWrote frame 1.\nWrote frame 2.\nWrote frame 3.\n");
}

TEST_F(AviRecorderTest, AFrameOfAnotherSizeStopsTheRecording) {
    // The third grab returns a 20 x 24 picture, which no longer matches the 32 x 24 given to
    // Start.
    window_.resizeAtGrab = 3;
    window_.resizedTo = {20, 24};
    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "capture.avi"));
    EXPECT_TRUE(recorder_.AddFrame());
    EXPECT_TRUE(recorder_.AddFrame());
    EXPECT_FALSE(recorder_.AddFrame());
    EXPECT_FALSE(recorder_.Ok());
    window_.resizeAtGrab = 0;
    EXPECT_FALSE(recorder_.AddFrame()) << "stays stopped even when the size is right again";
    // No grab happens after the failure, so there are three grabs in all.
    EXPECT_EQ(window_.grabs, 3);
    EXPECT_EQ(recorder_.FrameCount(), 2);
    recorder_.Stop();

    const std::optional<MovieFacts> facts = ProbeMovie("capture.avi");
    ASSERT_TRUE(facts);
    // The frames before the change are kept at the first size.
    EXPECT_EQ(facts->framesRead, 2);
    EXPECT_EQ(facts->width, 32);
}

TEST_F(AviRecorderTest, GrabFailuresStopTheRecordingAndCarryTheDemosExitMessages) {
    const std::pair<GrabFailure, std::string> cases[] = {
        {GrabFailure::BitmapNotCreated, "hbmScreen == NULL\nExiting.\n"},
        {GrabFailure::BitmapNotSelected, "Couldn't SelectObject()\nExiting.\n"},
        {GrabFailure::CopyFailed, "Screen to Compat Blt Failed\nExiting.\n"},
    };
    for (const auto& [failure, message] : cases) {
        SCOPED_TRACE(message);
        window_.failure = failure;
        ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "capture.avi"));
        EXPECT_FALSE(recorder_.AddFrame());
        EXPECT_EQ(recorder_.LastGrabFailure(), failure);
        EXPECT_EQ(GrabFailureMessage(recorder_.LastGrabFailure()), message);
        EXPECT_FALSE(recorder_.Ok());
        // A refused frame clears the failure recorded by the call before it.
        EXPECT_FALSE(recorder_.AddFrame());
        EXPECT_EQ(recorder_.LastGrabFailure(), GrabFailure::None) << "only the frame that failed reports it";
        recorder_.Stop();
    }
    // Each grab comes before the file and encoder set-up, so no case reached the chooser.
    EXPECT_EQ(chooser_.calls, 0);
    EXPECT_EQ(GrabFailureExitCode, -1);
}

TEST_F(AviRecorderTest, EncoderAndWriteFailuresWriteTheirMessages) {
    struct Case {
        const char* what;
        const char* file;
        const char* encoder;
        int width;
        int height;
        const char* message;
    };
    std::vector<Case> cases = {
        {"unknown encoder", "capture.avi", "no-such-encoder", 32, 24, "AVIMakeCompressedStream failed.\n[ERROR] capture.avi: "},
        // A raw 400 x 300 frame is larger than FFmpeg's output buffer, so it reaches the disk at once.
        {"full disk", "/dev/full", "rawvideo", 400, 300, "AVIStreamWrite failed.\n[ERROR] /dev/full: "},
    };
    // The h261 case is added only where the encoder list offers it.
    const std::vector<media::EncoderInfo> encoders = media::ListAviEncoders();
    if (std::any_of(encoders.begin(), encoders.end(), [](const auto& e) { return e.name == "h261"; }))
        cases.push_back({"encoder refusing the size", "capture.avi", "h261", 32, 24,
                         "AVIMakeCompressedStream failed.\n[ERROR] capture.avi: avcodec_open2 (h261) failed"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the log keeps each case's message check to its own output.
        log_.str("");
        chooser_.answer = c.encoder;
        ASSERT_TRUE(recorder_.Start(window_.Source(), c.width, c.height, c.file));
        EXPECT_FALSE(recorder_.AddFrame());
        EXPECT_FALSE(recorder_.Ok());
        // Messages carry the movie's own name, not the temporary path, ahead of the writer's text.
        EXPECT_NE(Log().find(c.message), std::string::npos) << Log();
        EXPECT_EQ(recorder_.FrameCount(), 0);
        recorder_.Stop();
    }
}

TEST_F(AviRecorderTest, AFileThatCannotBeCreatedFailsBeforeTheCodecIsAsked) {
    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "no/such/dir/capture.avi"));
    // The file is created before the chooser is asked, so a missing directory fails with no
    // question asked.
    EXPECT_FALSE(recorder_.AddFrame());
    EXPECT_FALSE(recorder_.Ok());
    EXPECT_EQ(chooser_.calls, 0);
    EXPECT_NE(Log().find("[ERROR] no/such/dir/capture.avi: cannot create a file in no/such/dir: No such file"),
              std::string::npos)
        << Log();
}

TEST_F(AviRecorderTest, FileNamesOfMoreThan63CharactersAreRefused) {
    // 59 characters plus ".avi" make 63, the limit, and one more character makes 64.
    const std::string longest(59, 'a');
    const std::string accepted = longest + ".avi";  // 63 characters
    const std::string refused = "a" + accepted;      // 64 characters

    EXPECT_FALSE(recorder_.Start(window_.Source(), 32, 24, refused));
    EXPECT_NE(Log().find("[ERROR] Movie file name longer than 63 characters: " + refused + "\n"), std::string::npos)
        << Log();
    // A refused Start logs no starting line, and the AddFrame that follows grabs nothing.
    EXPECT_EQ(Log().find("Starting"), std::string::npos);
    EXPECT_FALSE(recorder_.AddFrame());
    EXPECT_EQ(window_.grabs, 0);
    EXPECT_FALSE(std::filesystem::exists(refused));

    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, accepted));
    EXPECT_EQ(recorder_.FileName(), accepted);
    EXPECT_TRUE(recorder_.AddFrame());
    recorder_.Stop();
    EXPECT_EQ(FramesIn(accepted), 1);
}

TEST_F(AviRecorderTest, StartingAgainWithoutStopFinishesTheOpenMovie) {
    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "first.avi"));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(recorder_.AddFrame());
    // The second Start closes the first movie, which had no failure, so first.avi is committed
    // with both frames.
    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "second.avi"));
    EXPECT_FALSE(recorder_.MovieOpen());
    EXPECT_EQ(FramesIn("first.avi"), 2);
}

// Reads a whole file as binary bytes for a byte-for-byte comparison.
std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The names are sorted, so a temporary file named "capture.avi." plus a suffix sorts right after
// "capture.avi".
std::vector<std::string> Listing() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Bytes no movie writer would produce, zeros included.
std::string OlderMovie() {
    // Byte i is i * 7 mod 251: byte 0 is 0, byte 1 is 7, byte 36 is 1.
    std::string bytes(5000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    return bytes;
}

TEST_F(AviRecorderTest, AnOlderMovieStaysByteForByteUntilTheNewOneIsFinished) {
    { std::ofstream("capture.avi", std::ios::binary) << OlderMovie(); }
    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "capture.avi"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(recorder_.AddFrame());
    // Three frames in, the destination still holds the older bytes.
    EXPECT_EQ(ReadBytes("capture.avi"), OlderMovie());
    const std::vector<std::string> during = Listing();
    ASSERT_EQ(during.size(), 2u);
    // After sorting, index 1 is the recorder's temporary file.
    EXPECT_EQ(during[1].rfind("capture.avi.", 0), 0u) << "the new movie is beside the old one: " << during[1];

    recorder_.Stop();
    EXPECT_EQ(FramesIn("capture.avi"), 3);
    // Stop moved the temporary file onto the name, leaving a single entry.
    EXPECT_EQ(Listing(), std::vector<std::string>{"capture.avi"});
}

TEST_F(AviRecorderTest, ACancelledChoiceOrAFailedSetUpLeavesAnOlderMovieByteForByte) {
    struct Case {
        const char* what;
        std::optional<std::string> answer;
    };
    for (const Case& c : {Case{"cancelled", std::nullopt}, Case{"unknown encoder", "no-such-encoder"}}) {
        SCOPED_TRACE(c.what);
        { std::ofstream("capture.avi", std::ios::binary) << OlderMovie(); }
        int failures = 0;
        // Each case has a fresh counter, and the handler is replaced each time.
        recorder_.SetFailureHandler([&failures] { ++failures; });
        chooser_.answer = c.answer;
        ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "capture.avi"));
        // The replacement file is created before the failing step, so the listing check below
        // shows that Fail discarded it.
        EXPECT_FALSE(recorder_.AddFrame());
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(ReadBytes("capture.avi"), OlderMovie());
        EXPECT_EQ(Listing(), std::vector<std::string>{"capture.avi"}) << "nothing left behind";
        recorder_.Stop();
        // Stop after the failure changes nothing further.
        EXPECT_EQ(ReadBytes("capture.avi"), OlderMovie());
    }
}

// A failure finishes what was written at once and tells the owner, once, that the
// recording has stopped; stopping on purpose is no failure.
TEST_F(AviRecorderTest, AFailureFinishesTheMovieSoFarAndIsReportedOnce) {
    int failures = 0;
    recorder_.SetFailureHandler([&failures] { ++failures; });
    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "capture.avi"));
    ASSERT_TRUE(recorder_.AddFrame());
    // A Stop that ends a recording without failure does not call the handler.
    recorder_.Stop();
    EXPECT_EQ(failures, 0);

    window_.grabs = 0;
    window_.resizeAtGrab = 3;
    window_.resizedTo = {20, 24};
    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "second.avi"));
    EXPECT_TRUE(recorder_.AddFrame());
    EXPECT_TRUE(recorder_.AddFrame());
    EXPECT_FALSE(recorder_.AddFrame());
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(recorder_.MovieOpen());
    EXPECT_EQ(FramesIn("second.avi"), 2) << "finished at the failure, not only at Stop";
    // Further frames are refused without a second call.
    EXPECT_FALSE(recorder_.AddFrame());
    EXPECT_EQ(failures, 1);

    window_.resizeAtGrab = 0;
    window_.failure = GrabFailure::CopyFailed;
    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "third.avi"));
    // A grab failure goes through the same handler.
    EXPECT_FALSE(recorder_.AddFrame());
    EXPECT_EQ(failures, 2);
}

// A frame is said to be written only once it is in the file: on a disk that fills up, the
// last "Wrote frame N." counts frames that fit in the room there was, the failure is said,
// and the older movie stays byte for byte.
TEST_F(AviRecorderTest, AFullDiskStopsAtTheFirstFrameThatDoesNotFitAndKeepsTheOlderMovie) {
    std::string why;
    const std::unique_ptr<test_support::SmallDisk> disk =
        test_support::SmallDisk::Mount(scratch_.Path() / "disk", 64 * 1024, &why);
    // Where a small disk cannot be mounted, the test is skipped.
    if (!disk) GTEST_SKIP() << why;
    { std::ofstream(disk->Path() / "capture.avi", std::ios::binary) << OlderMovie(); }
    constexpr std::size_t FrameBytes = 32 * 24 * 4;  // raw 32-bit frames
    // At 3072 bytes a frame, 57344 bytes of room hold at most 18 frames, which bounds the count
    // checked below.
    constexpr std::size_t Room = 64 * 1024 - 8 * 1024;  // what the older movie's pages leave

    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, "disk/capture.avi"));
    int added = 0;
    while (added < 100 && recorder_.AddFrame()) ++added;
    ASSERT_LT(added, 100) << "the disk never filled";
    EXPECT_FALSE(recorder_.Ok());
    EXPECT_EQ(recorder_.FrameCount(), added);
    EXPECT_LE(static_cast<std::size_t>(added) * FrameBytes, Room) << "frames said to be written that cannot be on the disk";
    EXPECT_NE(Log().find("Wrote frame " + std::to_string(added) + ".\n"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("Wrote frame " + std::to_string(added + 1) + "."), std::string::npos) << Log();
    EXPECT_NE(Log().find("AVIStreamWrite failed.\n[ERROR] disk/capture.avi: "), std::string::npos) << Log();
    EXPECT_NE(Log().find("No space left on device"), std::string::npos) << Log();
    // The failure already closed and discarded the movie, so Stop keeps nothing and returns false.
    EXPECT_FALSE(recorder_.Stop());

    EXPECT_EQ(test_support::FileBytes(disk->Path() / "capture.avi"), OlderMovie());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(disk->Path())) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"capture.avi"}) << "no temporary file left";
}

// All or nothing, as an unattended clip wants: only Stop after a recording without failure
// replaces the file; a failure, Cancel or the recorder's end leave the older movie.
TEST_F(AviRecorderTest, WholeMoviesOnlyReplaceTheFileOnlyThroughAStopWithoutFailure) {
    enum class End { Stop, FailThenStop, Cancel, Destroy };
    struct Case {
        const char* what;
        End end;
        bool replaced;
    };
    const Case cases[] = {
        {"stopped", End::Stop, true},
        {"a frame of another size, then stopped", End::FailThenStop, false},
        {"cancelled", End::Cancel, false},
        {"recorder destroyed", End::Destroy, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        { std::ofstream("capture.avi", std::ios::binary) << OlderMovie(); }
        std::ostringstream log;
        std::vector<int> progress;
        FakeWindow window;
        // A size change at the third grab stops this case after two frames.
        if (c.end == End::FailThenStop) {
            window.resizeAtGrab = 3;
            window.resizedTo = {20, 24};
        }
        {
            // Each case builds its own recorder in an inner scope, so the Destroy case ends
            // through the destructor before the checks run.
            AviRecorder recorder(std::make_unique<SpyChooser>(chooser_), log);
            // In whole-only mode a failure, Cancel or destruction discards the movie instead of
            // committing it.
            recorder.SetWholeMoviesOnly(true);
            recorder.SetProgress([&progress](int written) { progress.push_back(written); });
            ASSERT_TRUE(recorder.Start(window.Source(), 32, 24, "capture.avi"));
            // Return values are not checked here, since in the failing case the last two calls
            // return false.
            for (int i = 0; i < 4; ++i) recorder.AddFrame();
            if (c.end == End::Stop || c.end == End::FailThenStop) {
                EXPECT_EQ(recorder.Stop(), c.replaced);
            } else if (c.end == End::Cancel) {
                recorder.Cancel();
            }
        }
        // Progress reports only frames that were written: two before the size change, four
        // otherwise.
        EXPECT_EQ(progress, (c.end == End::FailThenStop ? std::vector<int>{1, 2} : std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(log.str().find("Wrote frame"), std::string::npos) << "progress goes to its handler: " << log.str();
        EXPECT_EQ(log.str().find("Starting"), std::string::npos) << log.str();
        if (c.replaced)
            EXPECT_EQ(FramesIn("capture.avi"), 4);
        else
            EXPECT_EQ(ReadBytes("capture.avi"), OlderMovie());
        EXPECT_EQ(Listing(), std::vector<std::string>{"capture.avi"}) << "nothing left behind";
    }
}

TEST_F(AviRecorderTest, ALongerFileNameLimitCanBeSet) {
    const std::string name = std::string(80, 'a') + ".avi";
    // Raising the limit to 84 characters accepts this name, while one more character is still
    // refused.
    recorder_.SetMaxFileNameLength(name.size());
    ASSERT_TRUE(recorder_.Start(window_.Source(), 32, 24, name));
    EXPECT_TRUE(recorder_.AddFrame());
    EXPECT_TRUE(recorder_.Stop());
    EXPECT_EQ(FramesIn(name), 1);
    EXPECT_FALSE(recorder_.Start(window_.Source(), 32, 24, "a" + name));
}

// Without whole-only mode the destructor commits what was written, here two frames.
TEST(AviRecorderLifetimeTest, DestroyingTheRecorderFinishesTheMovie) {
    media::testing::ScratchDirectory scratch;
    std::ostringstream log;
    FakeWindow window;
    ChooserLog chooser;
    {
        AviRecorder recorder(std::make_unique<SpyChooser>(chooser), log);
        ASSERT_TRUE(recorder.Start(window.Source(), 32, 24, "capture.avi"));
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(recorder.AddFrame());
    }
    const std::optional<MovieFacts> facts = ProbeMovie("capture.avi");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->framesRead, 2);
}

}  // namespace
}  // namespace plink
