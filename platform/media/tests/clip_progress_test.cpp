/*
 * Checks ClipProgress output. On a terminal every frame rewrites the line after a carriage return;
 * elsewhere only the final line is written. Lines sent through Log never share a line with the
 * progress.
 */
#include "media/clip_progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace media {
namespace {

TEST(ClipProgressTest, OnATerminalTheLineIsRewrittenAfterEveryFrame) {
    std::ostringstream out;
    {
        ClipProgress progress(out, true, "clip.avi", 3);
        for (int frame = 1; frame <= 3; ++frame) progress.Frame(frame);
        progress.Finish();
        // The expected output holds a single final line ending in a newline, so the second Finish
        // adds nothing.
        progress.Finish();  // once only
    }
    EXPECT_EQ(out.str(),
              "\rRecording clip.avi: frame 1/3\rRecording clip.avi: frame 2/3\rRecording clip.avi: frame 3/3"
              "\rRecording clip.avi: frame 3/3\n");
}

TEST(ClipProgressTest, ElsewhereOnlyTheFinalLineIsWritten) {
    std::ostringstream out;
    {
        ClipProgress progress(out, false, "clip.avi", 300);
        for (int frame = 1; frame <= 120; ++frame) progress.Frame(frame);
        EXPECT_EQ(out.str(), "") << "nothing before the end";
        progress.Finish();
    }
    EXPECT_EQ(out.str(), "Recording clip.avi: frame 120/300\n");
}

TEST(ClipProgressTest, OtherLinesNeverRunIntoAnOpenProgressLine) {
    std::ostringstream out;
    {
        ClipProgress progress(out, true, "c.avi", 9);
        progress.Frame(1);
        // The first Log line ends the open progress line with a newline; the second line does not
        // repeat it, and the next Frame starts a fresh line.
        progress.Log() << "[ERROR] first\n";
        progress.Log() << "[ERROR] second\n" << std::flush;
        progress.Frame(2);
    }  // the end closes the line that is still open
    EXPECT_EQ(out.str(), "\rRecording c.avi: frame 1/9\n[ERROR] first\n[ERROR] second\n\rRecording c.avi: frame 2/9\n");

    std::ostringstream quiet;
    {
        ClipProgress progress(quiet, false, "c.avi", 9);
        progress.Frame(4);
        // Off a terminal, Log text is written at once and comes before the final progress line.
        progress.Log() << 'x' << "y\n";
        progress.Finish();
    }
    EXPECT_EQ(quiet.str(), "xy\nRecording c.avi: frame 4/9\n");
}

}  // namespace
}  // namespace media
