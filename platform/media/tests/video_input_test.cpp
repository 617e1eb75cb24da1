/*
 * Tests VideoInput, which delivers BGR frames from a camera, a video file or a generated test
 * picture, trying them in that order and falling back when a source does not open or stops. Most
 * tests poll Latest through NextFrame, which succeeds only for a frame with a higher sequence
 * number than the one passed in. Clocked inputs are asked instead, through At, for the picture of
 * a given time. Input files are written with MovieWriter's rawvideo encoder or as PPM, so their
 * colours are exact. Sources open on a media thread, so checks on Description or on captured
 * "media:" lines on standard error wait for the first frame.
 */
#include "media/video_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <limits>
#include <set>
#include <thread>

#include "media/movie_writer.h"
#include "movie_probe.h"

namespace media {
namespace {

using Clock = std::chrono::steady_clock;
using testing::ScratchDirectory;

// Generous: a loaded machine or a sanitizer slows the media thread down a lot.
constexpr auto Patience = std::chrono::seconds(20);
// A path that cannot exist, so opening the camera fails and the input moves on to the file or the
// test picture.
constexpr const char* NoCamera = "/nonexistent/video7";

// The fields follow the byte order of VideoFrame::bgr, and 0 to 255 is the range for each.
struct Colour {
    int blue, green, red;
    bool operator==(const Colour&) const = default;
};
constexpr Colour Red{0, 0, 255};
constexpr Colour Green{0, 255, 0};
constexpr Colour Blue{255, 0, 0};
constexpr Colour White{255, 255, 255};

std::ostream& operator<<(std::ostream& out, const Colour& c) {
    return out << "(b " << c.blue << ", g " << c.green << ", r " << c.red << ")";
}

// Packs a colour as 0xAARRGGBB, the pixel layout that MovieWriter::WriteFrame takes.
std::uint32_t Argb(Colour c) {
    return 0xFF000000u | static_cast<std::uint32_t>(c.red) << 16 | static_cast<std::uint32_t>(c.green) << 8 |
           static_cast<std::uint32_t>(c.blue);
}

Colour PixelAt(const VideoFrame& frame, int x, int y) {
    // Three bytes per pixel, row by row: for example (8, 11) in a 16-wide frame starts at (11 × 16
    // + 8) × 3 = 552. The at() calls throw rather than read past the end.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)) * 3;
    return {frame.bgr.at(at), frame.bgr.at(at + 1), frame.bgr.at(at + 2)};
}

// The default allowance of 3 per channel absorbs rounding from scaling and colour conversion.
bool Near(Colour a, Colour b, int tolerance = 3) {
    return std::abs(a.blue - b.blue) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.red - b.red) <= tolerance;
}

// Waits for a frame newer than `frame`; false when none comes in good time.
bool NextFrame(VideoInput& input, VideoFrame& frame) {
    const auto deadline = Clock::now() + Patience;
    while (Clock::now() < deadline) {
        // Latest fills `frame` only when it returns true; otherwise the loop polls again after a
        // millisecond until Patience runs out.
        if (input.Latest(frame)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A movie of solid-coloured blocks of `framesEach` frames (top half the block's colour, bottom
// half white, so a picture turned upside down shows).
void WriteColourMovie(const std::string& path, int width, int height, const std::vector<Colour>& colours,
                      int framesEach) {
    MovieWriter writer;
    ASSERT_TRUE(writer.Open(path, width, height).Ok());
    ASSERT_TRUE(writer.StartEncoder("rawvideo").Ok());
    for (const Colour& colour : colours) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Argb(White));
        // Rows run top-down, so the first half of the pixels is the top half of the picture: for
        // 16 × 12, that is 96 pixels, or 6 rows.
        std::fill(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 2), Argb(colour));
        for (int i = 0; i < framesEach; ++i) ASSERT_TRUE(writer.WriteFrame(pixels).Ok());
    }
    ASSERT_TRUE(writer.Close().Ok());
}

// A binary PPM picture, left half `left`, right half `right`.
void WritePicture(const std::string& path, int width, int height, Colour left, Colour right) {
    std::ofstream out(path, std::ios::binary);
    // PPM stores red, green, blue in that order, the reverse of the frame's bytes, hence the order
    // of the put calls below.
    out << "P6\n" << width << " " << height << "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour c = x < width / 2 ? left : right;
            out.put(static_cast<char>(c.red)).put(static_cast<char>(c.green)).put(static_cast<char>(c.blue));
        }
    ASSERT_TRUE(out.good());
}

// For example, 320 × 240 gives 230,400 bytes.
std::size_t Bytes(int width, int height) { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3; }

// --- the test picture ---------------------------------------------------------------------

TEST(VideoInputTestPicture, DeliversFramesOfTheAskedSizeThatChangeWithRisingSequence) {
    struct Size {
        int width, height;
    };
    // The odd 7 × 3 size checks that sizes need not be even or large.
    for (const Size size : {Size{320, 240}, Size{64, 48}, Size{7, 3}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        // With neither a camera nor a file named, the test picture is the only source.
        const auto input = VideoInput::Open({.camera = "", .file = "", .width = size.width, .height = size.height});
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->Description(), "test picture");

        VideoFrame first;
        ASSERT_TRUE(NextFrame(*input, first));
        EXPECT_EQ(first.width, size.width);
        EXPECT_EQ(first.height, size.height);
        EXPECT_EQ(first.bgr.size(), Bytes(size.width, size.height));
        EXPECT_GT(first.sequence, 0u);

        // The picture moves: within a few frames it differs from the first, and sequence
        // numbers only go up.
        VideoFrame frame = first;
        bool changed = false;
        // Latest hands over only the newest frame, so sequence numbers may skip but must keep
        // rising.
        for (int i = 0; i < 10 && !changed; ++i) {
            const std::uint64_t before = frame.sequence;
            ASSERT_TRUE(NextFrame(*input, frame));
            EXPECT_GT(frame.sequence, before);
            EXPECT_EQ(frame.bgr.size(), Bytes(size.width, size.height));
            changed = frame.bgr != first.bgr;
        }
        EXPECT_TRUE(changed) << "the test picture stands still";
    }
}

TEST(VideoInputTestPicture, ShowsColourBars) {
    const auto input = VideoInput::Open({.camera = "", .file = "", .width = 320, .height = 240});
    VideoFrame frame;
    ASSERT_TRUE(NextFrame(*input, frame));
    // Collects the distinct colours of the top row, which must include all seven bars exactly,
    // without any tolerance.
    std::set<std::array<int, 3>> colours;
    for (int x = 0; x < frame.width; ++x) {
        const Colour c = PixelAt(frame, x, 0);
        colours.insert({c.blue, c.green, c.red});
    }
    for (const Colour bar : {White, Red, Green, Blue, Colour{0, 255, 255}, Colour{255, 255, 0}, Colour{255, 0, 255}})
        EXPECT_TRUE(colours.contains({bar.blue, bar.green, bar.red})) << "no bar of " << bar;
}

TEST(VideoInputTestPicture, LatestIsFalseWithoutANewerFrame) {
    const auto input = VideoInput::Open({.camera = "", .file = "", .width = 32, .height = 24});
    VideoFrame frame;
    ASSERT_TRUE(NextFrame(*input, frame));
    const VideoFrame taken = frame;
    // Nothing can be newer than the largest sequence number, so Latest must refuse and leave the
    // pixel bytes untouched.
    frame.sequence = std::numeric_limits<std::uint64_t>::max();
    EXPECT_FALSE(input->Latest(frame));
    EXPECT_EQ(frame.bgr, taken.bgr) << "a refused call must leave the frame alone";
}

TEST(VideoInputTestPicture, SizesThatCannotBeMadeFallBackToTheDefault) {
    // Covers a zero width, a negative height and a size too large to allocate; each must give the
    // 320 × 240 default.
    for (const auto& [width, height] : {std::pair{0, 240}, std::pair{320, -1}, std::pair{100000, 100000}}) {
        const auto input = VideoInput::Open({.camera = "", .file = "", .width = width, .height = height});
        VideoFrame frame;
        ASSERT_TRUE(NextFrame(*input, frame));
        EXPECT_EQ(frame.width, 320);
        EXPECT_EQ(frame.height, 240);
        EXPECT_EQ(frame.bgr.size(), Bytes(320, 240));
    }
}

// --- files --------------------------------------------------------------------------------

class VideoInputFile : public ::testing::Test {
protected:
    ScratchDirectory scratch_;
};

TEST_F(VideoInputFile, MovieFramesArriveInOrderScaledUprightAndLoop) {
    // Five red, five green and five blue frames at 32 × 24, read back at half the size.
    WriteColourMovie("colours.avi", 32, 24, {Red, Green, Blue}, 5);
    const auto input = VideoInput::Open({.camera = NoCamera, .file = "colours.avi", .width = 16, .height = 12});
    EXPECT_EQ(input->Description(), "file colours.avi");

    // The top colour of each frame, runs of one colour counted once, until the movie has
    // come round to its start again.
    std::vector<Colour> seen;
    VideoFrame frame;
    std::uint64_t sequence = 0;
    // Colour runs are counted rather than frames, because Latest can skip frames. Seeing Red,
    // Green, Blue, Red, Green proves the movie wrapped round to its start.
    while (seen.size() < 5) {
        ASSERT_TRUE(NextFrame(*input, frame)) << "frames stopped after " << seen.size() << " colours";
        ASSERT_EQ(frame.width, 16);
        ASSERT_EQ(frame.height, 12);
        ASSERT_EQ(frame.bgr.size(), Bytes(16, 12));
        EXPECT_GT(frame.sequence, sequence);
        sequence = frame.sequence;
        // White on the bottom row shows the picture is not upside down.
        EXPECT_PRED3(Near, PixelAt(frame, 8, 11), White, 3) << "bottom row";
        const Colour top = PixelAt(frame, 8, 0);
        if (seen.empty() || !Near(top, seen.back())) seen.push_back(top);
    }
    ASSERT_EQ(seen.size(), 5u);
    const std::array expected{Red, Green, Blue, Red, Green};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_PRED3(Near, seen[i], expected[i], 3) << "colour run " << i;
    EXPECT_EQ(input->Description(), "file colours.avi");
}

TEST_F(VideoInputFile, PictureIsDeliveredOnceAndThenNothingNewer) {
    WritePicture("picture.ppm", 40, 30, Blue, Red);
    // Shrinks the 40 × 30 picture to 20 × 10, so x = 2 falls in the blue left half and x = 17 in
    // the red right half.
    const auto input = VideoInput::Open({.camera = NoCamera, .file = "picture.ppm", .width = 20, .height = 10});
    EXPECT_EQ(input->Description(), "file picture.ppm");
    VideoFrame frame;
    ASSERT_TRUE(NextFrame(*input, frame));
    ASSERT_EQ(frame.bgr.size(), Bytes(20, 10));
    EXPECT_PRED3(Near, PixelAt(frame, 2, 5), Blue, 3);
    EXPECT_PRED3(Near, PixelAt(frame, 17, 5), Red, 3);

    // Gives the media thread time to deliver the still picture again, if it were going to.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const VideoFrame taken = frame;
    EXPECT_FALSE(input->Latest(frame)) << "a still picture is not delivered again";
    EXPECT_EQ(frame.sequence, taken.sequence);
}

// --- falling back -------------------------------------------------------------------------

struct FallbackCase {
    // Becomes the test name suffix, so it must be letters and digits only.
    const char* name;
    std::string camera;
    std::string file;
    std::string description;  // the source in use
    // Each non-empty diagnostic is matched as a substring, so the ones ending in ": " leave the
    // system's error text open.
    std::string diagnostic;   // what standard error must hold; empty: not a word
};

void PrintTo(const FallbackCase& c, std::ostream* out) { *out << c.name; }

std::string CaseName(const ::testing::TestParamInfo<FallbackCase>& param) { return param.param.name; }

class VideoInputFallback : public ::testing::TestWithParam<FallbackCase> {
protected:
    ScratchDirectory scratch_;
};

INSTANTIATE_TEST_SUITE_P(
    Sources, VideoInputFallback,
    ::testing::Values(
        FallbackCase{"NoCameraNoFile", NoCamera, "", "test picture",
                     "media: no camera at /nonexistent/video7; showing the test picture instead"},
        FallbackCase{"MissingFile", NoCamera, "missing.avi", "test picture",
                     "media: video file missing.avi does not open: "},
        FallbackCase{"FileThatIsNoMovie", "", "notes.avi", "test picture", "media: video file notes.avi does not open: "},
        FallbackCase{"NodeThatIsNoCamera", "/dev/null", "", "test picture", "media: camera /dev/null does not open: "},
        FallbackCase{"NodeThatIsNoCameraThenFile", "/dev/null", "colours.avi", "file colours.avi",
                     "media: camera /dev/null does not open: "},
        FallbackCase{"MissingCameraThenFile", NoCamera, "colours.avi", "file colours.avi",
                     "media: no camera at /nonexistent/video7; showing the video file colours.avi instead"}),
    CaseName);

TEST_P(VideoInputFallback, UsesTheFirstSourceThatOpens) {
    const FallbackCase& c = GetParam();
    // Every case finds both files present, so only the camera and file options decide which source
    // wins.
    WriteColourMovie("colours.avi", 16, 12, {Green}, 3);
    std::ofstream("notes.avi") << "not a movie at all\n";

    // The sources are opened on the media thread: what it opened, and what it said, are
    // known once the first frame is there.
    ::testing::internal::CaptureStderr();
    const auto input = VideoInput::Open({.camera = c.camera, .file = c.file, .width = 24, .height = 18});
    VideoFrame frame;
    const bool framed = NextFrame(*input, frame);
    // Standard error is read only after the first frame, when the media thread has already tried
    // the sources and written its lines.
    const std::string diagnostics = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(framed);
    EXPECT_EQ(input->Description(), c.description);
    if (c.diagnostic.empty()) {
        EXPECT_EQ(diagnostics.find("media:"), std::string::npos) << diagnostics;
    } else {
        EXPECT_NE(diagnostics.find(c.diagnostic), std::string::npos) << diagnostics;
    }

    EXPECT_EQ(frame.width, 24);
    EXPECT_EQ(frame.height, 18);
    EXPECT_EQ(frame.bgr.size(), Bytes(24, 18));
    if (c.description.starts_with("file")) {
        // (12, 2) lies in the green top half of the 24 × 18 frame.
        EXPECT_PRED3(Near, PixelAt(frame, 12, 2), Green, 3);
    }
}

// A file that cannot go on (here a pipe, which ends and cannot be wound back) hands over to
// the test picture with one line saying so, and the frames go on.
TEST(VideoInputFailure, SourceThatFailsMidWayFallsBackToTheTestPicture) {
    std::signal(SIGPIPE, SIG_IGN);  // the writer below must see EPIPE, not die, if the reader leaves
    ScratchDirectory scratch;
    // Forty raw 64 × 48 frames, enough bytes that the reader cannot rewind within what it has
    // buffered.
    WriteColourMovie("red.avi", 64, 48, {Red}, 40);
    std::string movie(std::filesystem::file_size("red.avi"), '\0');
    std::ifstream("red.avi", std::ios::binary).read(movie.data(), static_cast<std::streamsize>(movie.size()));
    ASSERT_GT(movie.size(), 100000u) << "larger than the reader's buffer, so it cannot wind back within it";
    // Opening a FIFO for writing blocks until a reader opens it, which is why the writer runs on
    // its own thread.
    ASSERT_EQ(mkfifo("pipe.avi", 0600), 0);
    const std::string fifo = (scratch.Path() / "pipe.avi").string();
    std::thread writer([&movie, fifo] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        // Loops because a pipe may take only part of a write; it stops on an error such as EPIPE
        // once the reader has closed its end.
        for (std::size_t done = 0; done < movie.size();) {
            const ssize_t n = ::write(fd, movie.data() + done, movie.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });

    ::testing::internal::CaptureStderr();
    {
        // The inner block destroys the input before the writer thread is joined.
        const auto input = VideoInput::Open({.camera = NoCamera, .file = fifo, .width = 32, .height = 24});
        EXPECT_EQ(input->Description(), "file " + fifo);
        VideoFrame frame;
        ASSERT_TRUE(NextFrame(*input, frame));
        EXPECT_PRED3(Near, PixelAt(frame, 16, 2), Red, 3);

        // The movie (red over white) gives way to the test picture, under sequence numbers
        // that go on rising.
        std::uint64_t last = frame.sequence;
        auto isMovie = [](const VideoFrame& f) {
            // The movie is red at the top and white at the bottom; a frame without both has come
            // from the test picture.
            return Near(PixelAt(f, 16, 2), Red) && Near(PixelAt(f, 16, f.height - 1), White);
        };
        const auto deadline = Clock::now() + Patience;
        // Loops until the first non-movie frame, checking that the sequence numbers keep rising
        // across the change of source.
        while (isMovie(frame)) {
            ASSERT_LT(Clock::now(), deadline) << "the movie goes on and on";
            ASSERT_TRUE(NextFrame(*input, frame)) << "no frames after " << last;
            EXPECT_GT(frame.sequence, last);
            last = frame.sequence;
        }
        EXPECT_EQ(input->Description(), "test picture");
        EXPECT_EQ(frame.bgr.size(), Bytes(32, 24));
        ASSERT_TRUE(NextFrame(*input, frame)) << "the test picture does not go on";
        EXPECT_GT(frame.sequence, last);
        EXPECT_FALSE(isMovie(frame));
    }
    writer.join();
    const std::string diagnostics = ::testing::internal::GetCapturedStderr();
    const std::string line = "media: file " + fifo + " stopped: ";
    const std::size_t at = diagnostics.find(line);
    ASSERT_NE(at, std::string::npos) << diagnostics;
    // A second search, starting just past the first match, must find nothing, so the stop is
    // reported once.
    EXPECT_EQ(diagnostics.find(line, at + 1), std::string::npos) << "said more than once:\n" << diagnostics;
    EXPECT_NE(diagnostics.find("showing the test picture", at), std::string::npos) << diagnostics;
}


// A FIFO nobody writes to: its opening waits on the media thread, never in the caller, and
// stopping ends the wait.
TEST(VideoInputFailure, AFifoWithoutAWriterNeverHoldsTheCaller) {
    ScratchDirectory scratch;
    // Nothing ever opens this FIFO for writing, so any open of it for reading would block.
    ASSERT_EQ(mkfifo("silent.avi", 0600), 0);
    const std::string fifo = (scratch.Path() / "silent.avi").string();
    ::testing::internal::CaptureStderr();
    const auto start = Clock::now();
    {
        const auto input = VideoInput::Open({.camera = NoCamera, .file = fifo, .width = 32, .height = 24});
        // Open must return at once even though the media thread is stuck opening the file.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << "the caller waited for the FIFO";
        EXPECT_EQ(input->Description(), "file " + fifo);
        VideoFrame frame;
        // No frame can have arrived yet, so Latest returns false.
        EXPECT_FALSE(input->Latest(frame));
    }
    // Destroying the input must end the blocked open within the allowed time.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(4)) << "stopping waited for the FIFO";
    ::testing::internal::GetCapturedStderr();
}


// --- pictures by the caller's clock -------------------------------------------------------

TEST(VideoInputClocked, TheTestPictureOfATimeIsTheSameInEveryInput) {
    // With clocked set, pictures come from At(time) and depend only on the time, not on when the
    // input was opened.
    const VideoInputOptions options{.camera = "", .file = "", .width = 64, .height = 48, .clocked = true};
    const auto first = VideoInput::Open(options);
    const auto second = VideoInput::Open(options);
    ASSERT_TRUE(first->Clocked());
    EXPECT_EQ(first->Description(), "test picture");

    VideoFrame a, b;
    for (const double t : {0.0, 0.04, 0.5, 1.0, 7.25}) {
        SCOPED_TRACE(t);
        const std::uint64_t before = a.sequence;
        ASSERT_TRUE(first->At(t, a));
        EXPECT_GT(a.sequence, before);
        ASSERT_TRUE(second->At(t, b));
        EXPECT_EQ(a.bgr, b.bgr);
        // Asking again for the same time gives false, as Latest does when nothing newer has
        // arrived.
        EXPECT_FALSE(first->At(t, a)) << "the same time again is no new picture";
    }
    VideoFrame early;
    // A fresh frame object, so At returns true for time 0 even though `a` has already passed it.
    ASSERT_TRUE(first->At(0.0, early));
    EXPECT_NE(early.bgr, a.bgr) << "the picture moves with the clock";
}

TEST_F(VideoInputFile, AClockedMovieGivesThePictureOfEachTimeAndLoops) {
    WriteColourMovie("colours.avi", 32, 24, {Red, Green, Blue}, 5);  // 15 pictures at 33 a second
    const VideoInputOptions options{.camera = NoCamera, .file = "colours.avi", .width = 16, .height = 12, .clocked = true};
    const auto input = VideoInput::Open(options);
    const auto again = VideoInput::Open(options);
    ASSERT_TRUE(input->Clocked());

    struct moment {
        int picture;  // at 33 a second
        Colour top;
    };
    // In order, with jumps, into the second and third pass.
    const moment moments[] = {{0, Red}, {4, Red}, {5, Green}, {12, Blue}, {16, Red}, {21, Green}, {44, Blue}, {200, Green}};
    // Each pass of the movie is 15 pictures long, so picture 16 is picture 1 (red), 44 is 14
    // (blue) and 200 is 5 (green).
    VideoFrame frame, other;
    for (const moment& m : moments) {
        SCOPED_TRACE(m.picture);
        // Picture n is shown at n / 33 seconds; for example, picture 5 is at about 0.15 s.
        const double t = m.picture / static_cast<double>(MovieWriter::FramesPerSecond);
        ASSERT_TRUE(input->At(t, frame));
        EXPECT_EQ(frame.width, 16);
        EXPECT_EQ(frame.bgr.size(), Bytes(16, 12));
        EXPECT_PRED3(Near, PixelAt(frame, 8, 0), m.top, 3);
        EXPECT_PRED3(Near, PixelAt(frame, 8, 11), White, 3);
        ASSERT_TRUE(again->At(t, other));
        // Both inputs return the same bytes for each time, even though the first skips ahead and
        // the second is opened separately.
        EXPECT_EQ(frame.bgr, other.bgr) << "two inputs give the same bytes";
    }
    EXPECT_EQ(input->Description(), "file colours.avi");
}

TEST_F(VideoInputFile, AClockedPictureFileShowsItsPictureAtEveryTime) {
    WritePicture("picture.ppm", 40, 30, Blue, Red);
    const auto input =
        VideoInput::Open({.camera = NoCamera, .file = "picture.ppm", .width = 20, .height = 10, .clocked = true});
    VideoFrame frame;
    ASSERT_TRUE(input->At(0.0, frame));
    EXPECT_PRED3(Near, PixelAt(frame, 2, 5), Blue, 3);
    // A still picture is delivered only at its first time; later calls return false and leave the
    // frame as it was.
    for (const double t : {0.5, 3.0, 60.0}) EXPECT_FALSE(input->At(t, frame)) << t << ": the one picture stays";
    EXPECT_PRED3(Near, PixelAt(frame, 17, 5), Red, 3);
}

TEST_F(VideoInputFile, AClockedMovieThatDoesNotOpenIsTheTestPictureOfThatTime) {
    ::testing::internal::CaptureStderr();
    const auto input = VideoInput::Open({.camera = NoCamera, .file = "missing.avi", .width = 16, .height = 12, .clocked = true});
    const auto picture = VideoInput::Open({.camera = "", .file = "", .width = 16, .height = 12, .clocked = true});
    VideoFrame frame, expected;
    ASSERT_TRUE(input->At(2.0, frame));
    ASSERT_TRUE(picture->At(2.0, expected));
    // A clocked input whose file does not open falls back to the clocked test picture, so at t =
    // 2.0 it gives the same bytes as an input that asked for the test picture.
    EXPECT_EQ(frame.bgr, expected.bgr);
    EXPECT_EQ(input->Description(), "test picture");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("media: video file missing.avi does not open: "), std::string::npos);
}

}  // namespace
}  // namespace media
