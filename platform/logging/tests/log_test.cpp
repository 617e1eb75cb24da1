// The logger: what each level shows under each choice, how a line reads, and texts whose
// words are fixed keeping them and their stream.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "logging/log.h"

namespace {

using logging::Level;
using logging::Stream;

// Captures every line through the sink rather than the real streams, and puts the default program
// and level back afterwards, since the logger is process-wide and would carry one test's choices
// into the next.
class Log : public testing::Test {
protected:
    void SetUp() override {
        // The lambda captures this, so TearDown must clear the sink before the fixture is
        // destroyed; otherwise later lines would be pushed into a destroyed vector.
        logging::SetSink([this](Stream stream, std::string_view text) { lines.push_back({stream, std::string(text)}); });
        logging::SetProgram("tavo");
        logging::Show(Level::info);
    }
    void TearDown() override {
        logging::SetSink(nullptr);
        logging::Show(Level::info);
        logging::SetProgram("tavo");
    }
    struct Line {
        Stream stream;
        std::string text;
    };
    std::vector<Line> lines;
};

TEST_F(Log, EachChoiceShowsItsLevelAndTheMoreSevere) {
    struct Case {
        Level choice;
        bool error, warning, info, debug;
    } const cases[] = {
        {Level::error, true, false, false, false},   // no choice shows fewer than errors
        {Level::warning, true, true, false, false},  // --quiet
        {Level::info, true, true, true, false},      // the default
        {Level::debug, true, true, true, true},      // --debug
    };
    for (const Case& c : cases) {
        logging::Show(c.choice);
        // Cleared for each choice, so each case judges only its own output.
        lines.clear();
        logging::Error("water", "e");
        logging::Warning("water", "w");
        logging::Info("water", "i");
        logging::Debug("water", "d");
        // A verbatim text at info level passes the same filter as Info lines, so it appears
        // exactly when c.info is true.
        logging::Verbatim(Level::info, Stream::out, "Loading (tavo) menu \n");
        std::string seen;
        for (const Line& l : lines) seen += l.text;
        // Matching the tail ": e\n" checks a formatted line whatever its program and speaker
        // prefix.
        EXPECT_EQ(seen.find(": e\n") != std::string::npos, c.error) << seen;
        EXPECT_EQ(seen.find(": w\n") != std::string::npos, c.warning) << seen;
        EXPECT_EQ(seen.find(": i\n") != std::string::npos, c.info) << seen;
        EXPECT_EQ(seen.find(": d\n") != std::string::npos, c.debug) << seen;
        EXPECT_EQ(seen.find("Loading (tavo) menu") != std::string::npos, c.info) << seen;
    }
}

TEST_F(Log, ALineNamesTheProgramItsLevelAndItsSpeaker) {
    logging::Show(Level::debug);
    logging::SetProgram("plink");
    logging::Warning("media", "camera 0 does not open");
    logging::Info("host", "no presenter text");
    // Empty speakers: the line goes straight from the level tag, or from the program, to the text.
    logging::Debug("", "data root /x");
    logging::Error("", "unknown argument \"--bogus\"");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "plink: media: camera 0 does not open\n");
    EXPECT_EQ(lines[1].text, "plink: note: host: no presenter text\n");
    EXPECT_EQ(lines[2].text, "plink: debug: data root /x\n");
    EXPECT_EQ(lines[3].text, "plink: unknown argument \"--bogus\"\n");
    // Every formatted line goes to standard error, whatever its level.
    for (const Line& l : lines) EXPECT_EQ(l.stream, Stream::err);
}

TEST_F(Log, FixedTextsKeepTheirWordsAndTheirStream) {
    logging::Verbatim(Level::error, Stream::err, "[ERROR] Unable to load a.jpg\n");
    logging::Verbatim(Level::info, Stream::out, "tavo: main 1\n");
    logging::Verbatim(Level::info, Stream::err, "Loading JPG image a.jpg 4x4\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "[ERROR] Unable to load a.jpg\n");
    EXPECT_EQ(lines[0].stream, Stream::err);
    EXPECT_EQ(lines[1].text, "tavo: main 1\n");
    EXPECT_EQ(lines[1].stream, Stream::out);
    EXPECT_EQ(lines[2].stream, Stream::err);

    // Under warning, the info-level text is dropped while the error-level one passes, so exactly
    // one line is added.
    logging::Show(Level::warning);
    logging::Verbatim(Level::info, Stream::err, "Loading JPG image b.jpg 4x4\n");
    logging::Verbatim(Level::error, Stream::err, "[ERROR] Unable to load b.jpg\n");
    ASSERT_EQ(lines.size(), 4u) << "quiet: progress is left out, errors are not";
    EXPECT_EQ(lines[3].text, "[ERROR] Unable to load b.jpg\n");
}

// Format touches no logger state, so this test needs no fixture.
TEST(LogFormat, FormatsAsPrintfDoesAtAnyLength) {
    EXPECT_EQ(logging::Format("%s has %zu vertices (0x%08X)", "a.x", std::size_t{70000}, 0x8876086Cu),
              "a.x has 70000 vertices (0x8876086C)");
    // A 5002-character result checks that the measured size, not some fixed buffer, bounds the
    // output.
    const std::string longer(5000, 'z');
    EXPECT_EQ(logging::Format("[%s]", longer.c_str()), "[" + longer + "]");
    // An empty result takes the size 0 path, which skips the second vsnprintf and returns an empty
    // string.
    EXPECT_EQ(logging::Format("%s", ""), "");
}

TEST(LogStreams, ProgressIsDroppedWhenInformationIsNot) {
    logging::Show(Level::info);
    // At info, Progress returns std::cerr itself, compared here by address.
    EXPECT_EQ(&logging::Progress(), &std::cerr);
    logging::Show(Level::warning);
    testing::internal::CaptureStderr();
    // At warning this goes into the stream with no buffer, so the captured standard error stays
    // empty.
    logging::Progress() << "Recording a.avi: frame 1/2\n" << std::flush;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Puts the default back by hand, since this test has no fixture TearDown.
    logging::Show(Level::info);
}

// No sink is set here, because the fixture tests clear theirs, so Put writes to the real streams;
// its flush puts the bytes out before the capture ends.
TEST(LogStreams, WithoutASinkLinesReachTheStandardStreams) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    logging::Warning("gfx", "GL error: x");
    logging::Verbatim(Level::info, Stream::out, "Loading (tavo) text \n");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "tavo: gfx: GL error: x\n");
    EXPECT_EQ(out, "Loading (tavo) text \n");
}

}  // namespace
