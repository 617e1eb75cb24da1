/*
 * Tests MovieWriter by driving its Open, StartEncoder, WriteFrame and Close steps in that order
 * and then checking the resulting AVI with ffprobe and ffmpeg through the probe helpers, so a
 * fault in the writer cannot hide itself in the checks. The parameterised suites run once per
 * encoder name and skip any encoder that ListAviEncoders does not offer on this machine. Every
 * fixture holds a ScratchDirectory, which makes the relative name "movie.avi" land in a fresh
 * working directory for each test. The remaining tests cover the failure paths: which MovieStage a
 * failure reports, that the message starts with the path, and how the writer behaves after a
 * failed or early Close.
 */
#include "media/movie_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "media/encoder_info.h"
#include "movie_probe.h"

namespace media {
namespace {

using testing::DecodeFrameBgra;
using testing::MovieFacts;
using testing::ProbeMovie;
using testing::ScratchDirectory;
using testing::TestPattern;

// Asks ListAviEncoders again on each call; SetUp uses the answer to skip a test instead of failing
// it when the local FFmpeg lacks the encoder.
bool Offered(const std::string& encoder) {
    const std::vector<EncoderInfo> encoders = ListAviEncoders();
    return std::any_of(encoders.begin(), encoders.end(), [&](const EncoderInfo& e) { return e.name == encoder; });
}

// Writes `frames` frames of the test pattern; the status of the first failing step.
MovieStatus WriteMovie(const std::string& path, const std::string& encoder, int width, int height, int frames) {
    // Each step runs only while every earlier step succeeded, so the returned status is the first
    // failure and never a later status from Close.
    MovieWriter writer;
    MovieStatus status = writer.Open(path, width, height);
    if (status.Ok()) status = writer.StartEncoder(encoder);
    // The frame index changes the pattern's blue channel, so every frame written differs from its
    // neighbours.
    for (int i = 0; i < frames && status.Ok(); ++i) status = writer.WriteFrame(TestPattern(width, height, i));
    if (status.Ok()) status = writer.Close();
    return status;
}

// Runs each test once per encoder name given to INSTANTIATE_TEST_SUITE_P below.
class EncoderTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp marks the test as skipped, and its body does not run.
        if (!Offered(GetParam())) GTEST_SKIP() << GetParam() << " is not in this machine's FFmpeg";
    }
    ScratchDirectory scratch_;
};

// The encoder name becomes the test name suffix, so only names made of letters, digits and
// underscores can be listed.
std::string EncoderName(const ::testing::TestParamInfo<const char*>& param) { return param.param; }

// libx264 holds frames back, so its movie also shows that closing drains the encoder.
INSTANTIATE_TEST_SUITE_P(Encoders, EncoderTest, ::testing::Values("rawvideo", "ffv1", "mjpeg", "mpeg4", "libx264"),
                         EncoderName);

TEST_P(EncoderTest, MovieHasTheSizeRateAndFramesWrittenAllKeyFrames) {
    ASSERT_TRUE(WriteMovie("movie.avi", GetParam(), 400, 300, 10).Ok());

    const std::optional<MovieFacts> facts = ProbeMovie("movie.avi");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->width, 400);
    EXPECT_EQ(facts->height, 300);
    // The writer is expected to store 33 frames a second as the exact ratio 33/1.
    EXPECT_EQ(facts->frameRate, "33/1");
    EXPECT_EQ(facts->framesRead, 10);
    // Each of the 10 decoded frames must report key_frame 1, and each packet's flags must start
    // with 'K', so the file holds no frames that depend on others.
    EXPECT_EQ(facts->keyFrames, std::vector<int>(10, 1)) << "every decoded frame must be a key frame";
    ASSERT_EQ(facts->packetFlags.size(), 10u);
    for (const std::string& flags : facts->packetFlags) EXPECT_EQ(flags.front(), 'K');
}

struct PixelCase {
    const char* encoder;
    // Lossless encoders must decode to the exact bytes; lossy ones get this mean error per
    // channel.
    double tolerance;  // mean difference per colour channel; 0 = exact
};

// Lets GoogleTest print a case by its encoder name instead of dumping the struct's bytes.
void PrintTo(const PixelCase& c, std::ostream* out) { *out << c.encoder; }

std::string PixelCaseName(const ::testing::TestParamInfo<PixelCase>& param) { return param.param.encoder; }

class PixelTest : public ::testing::TestWithParam<PixelCase> {
protected:
    void SetUp() override {
        if (!Offered(GetParam().encoder)) GTEST_SKIP() << GetParam().encoder << " is not in this machine's FFmpeg";
    }
    ScratchDirectory scratch_;
};

// rawvideo and ffv1 are lossless and compared byte for byte; mpeg4 and mjpeg lose detail and get a
// mean error of up to 3.
INSTANTIATE_TEST_SUITE_P(Encoders, PixelTest,
                         ::testing::Values(PixelCase{"rawvideo", 0}, PixelCase{"ffv1", 0}, PixelCase{"mpeg4", 3},
                                           PixelCase{"mjpeg", 3}),
                         PixelCaseName);

TEST_P(PixelTest, FrameFiveDecodesToThePixelsGivenForIt) {
    constexpr int Width = 64, Height = 48;
    ASSERT_TRUE(WriteMovie("movie.avi", GetParam().encoder, Width, Height, 8).Ok());

    // Decodes the sixth frame (index 5) of the eight written, so a decoder that returns the wrong
    // frame would be caught.
    const std::optional<std::vector<std::uint8_t>> decoded = DecodeFrameBgra("movie.avi", 5);
    ASSERT_TRUE(decoded);
    const std::vector<std::uint32_t> expected = TestPattern(Width, Height, 5);
    if (GetParam().tolerance == 0) {
        EXPECT_EQ(*decoded, testing::BgraBytes(expected));
    } else {
        EXPECT_LE(testing::MeanColourDifference(*decoded, expected), GetParam().tolerance);
        // The neighbours differ by far more than the tolerance, so frame 5 is the one found.
        EXPECT_GT(testing::MeanColourDifference(*decoded, TestPattern(Width, Height, 4)), 4 * GetParam().tolerance);
        EXPECT_GT(testing::MeanColourDifference(*decoded, TestPattern(Width, Height, 6)), 4 * GetParam().tolerance);
    }
}

class MovieWriterTest : public ::testing::Test {
protected:
    ScratchDirectory scratch_;
};

TEST_F(MovieWriterTest, OpenReplacesAnOlderFile) {
    {
        // Leaves a 2,000,000-byte file behind. The two tiny frames written next must produce a
        // file far below that, which shows Open truncated the old file rather than writing over
        // its start.
        std::ofstream old("movie.avi", std::ios::binary);
        old << std::string(2'000'000, 'x');
    }
    ASSERT_TRUE(WriteMovie("movie.avi", "rawvideo", 16, 8, 2).Ok());
    const std::optional<MovieFacts> facts = ProbeMovie("movie.avi");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->framesRead, 2);
    EXPECT_LT(std::filesystem::file_size("movie.avi"), 100'000u);
}

TEST_F(MovieWriterTest, FailuresNameTheStageTheFileAndTheCall) {
    struct Case {
        const char* what;
        std::string path;
        int width;
        const char* encoder;
        MovieStage stage;
        const char* mentions;
    };
    // Two cases fail inside Open at the File stage, so StartEncoder is never called for them. The
    // unknown name and the audio encoder get through Open and are refused at the Encoder stage,
    // quoted in the message.
    const Case cases[] = {
        {"missing directory", "no/such/dir/movie.avi", 16, "rawvideo", MovieStage::File, "avio_open failed: No such file"},
        {"empty frame size", "movie.avi", 0, "rawvideo", MovieStage::File, "0 x 8"},
        {"unknown encoder", "movie.avi", 16, "no-such-encoder", MovieStage::Encoder, "\"no-such-encoder\""},
        {"audio encoder", "movie.avi", 16, "pcm_s16le", MovieStage::Encoder, "\"pcm_s16le\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MovieWriter writer;
        MovieStatus status = writer.Open(c.path, c.width, 8);
        if (status.Ok()) status = writer.StartEncoder(c.encoder);
        EXPECT_EQ(status.failed, c.stage);
        // Calling rfind at position 0 can only match at the very start, so this checks that the
        // message begins with the path and ": ".
        EXPECT_EQ(status.message.rfind(c.path + ": ", 0), 0u) << status.message;
        EXPECT_NE(status.message.find(c.mentions), std::string::npos) << status.message;
    }
}

TEST_F(MovieWriterTest, EncoderThatRefusesTheFrameSizeFailsOpening) {
    // H.261 only codes two fixed picture sizes.
    if (!Offered("h261")) GTEST_SKIP() << "h261 is not in this machine's FFmpeg";
    MovieWriter writer;
    // 400 × 300 is not one of the sizes H.261 codes, so the encoder fails to open only when
    // avcodec_open2 runs.
    ASSERT_TRUE(writer.Open("movie.avi", 400, 300).Ok());
    const MovieStatus status = writer.StartEncoder("h261");
    EXPECT_EQ(status.failed, MovieStage::Encoder);
    EXPECT_NE(status.message.find("avcodec_open2 (h261) failed"), std::string::npos) << status.message;
    // A refused encoder leaves the writer open but not encoding, and it can still be closed
    // cleanly.
    EXPECT_FALSE(writer.IsEncoding());
    EXPECT_TRUE(writer.Close().Ok());
}

TEST_F(MovieWriterTest, FramesAreRefusedBeforeTheEncoderAndWhenTheirSizeIsWrong) {
    MovieWriter writer;
    ASSERT_TRUE(writer.Open("movie.avi", 16, 8).Ok());
    // A frame offered before StartEncoder is refused at the Write stage.
    EXPECT_EQ(writer.WriteFrame(TestPattern(16, 8, 0)).failed, MovieStage::Write);
    ASSERT_TRUE(writer.StartEncoder("rawvideo").Ok());
    // A frame whose size differs from the one given to Open is refused, is not counted, and does
    // not reach the file, so the probe reads only the one accepted frame.
    EXPECT_EQ(writer.WriteFrame(TestPattern(8, 8, 0)).failed, MovieStage::Write);
    EXPECT_TRUE(writer.WriteFrame(TestPattern(16, 8, 1)).Ok());
    EXPECT_EQ(writer.FramesWritten(), 1);
    EXPECT_TRUE(writer.Close().Ok());

    const std::optional<MovieFacts> facts = ProbeMovie("movie.avi");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->framesRead, 1);
}

TEST_F(MovieWriterTest, AFullDiskFailsTheWriteAndTheClose) {
    // A raw frame is larger than FFmpeg's output buffer, so it reaches the device at once.
    MovieWriter writer;
    // Writes to /dev/full always fail with "no space", while opening it succeeds, so the failure
    // surfaces first in WriteFrame.
    ASSERT_TRUE(writer.Open("/dev/full", 400, 300).Ok());
    ASSERT_TRUE(writer.StartEncoder("rawvideo").Ok());
    const MovieStatus written = writer.WriteFrame(TestPattern(400, 300, 0));
    EXPECT_EQ(written.failed, MovieStage::Write);
    EXPECT_NE(written.message.find("/dev/full: av_interleaved_write_frame failed"), std::string::npos)
        << written.message;
    // Once a write has failed, Close still reports failure at the Finish stage, but it leaves the
    // writer closed anyway.
    EXPECT_EQ(writer.Close().failed, MovieStage::Finish);
    EXPECT_FALSE(writer.IsOpen());
}

TEST_F(MovieWriterTest, ClosingWithoutAnEncoderLeavesNoMovieAndTheWriterReusable) {
    MovieWriter writer;
    ASSERT_TRUE(writer.Open("first.avi", 16, 8).Ok());
    // Closing before StartEncoder succeeds and leaves no file that ffprobe accepts; the same
    // writer must then open and write a second movie normally.
    EXPECT_TRUE(writer.Close().Ok());
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(ProbeMovie("first.avi"));

    ASSERT_TRUE(writer.Open("second.avi", 16, 8).Ok());
    ASSERT_TRUE(writer.StartEncoder("rawvideo").Ok());
    ASSERT_TRUE(writer.WriteFrame(TestPattern(16, 8, 0)).Ok());
    ASSERT_TRUE(writer.Close().Ok());
    const std::optional<MovieFacts> facts = ProbeMovie("second.avi");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->framesRead, 1);
}

}  // namespace
}  // namespace media
