// What one frame does: frame moving, single step, skipped frames, time, the statistics
// line and the screenshot at the end of a run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>

#include "recording_app.h"

namespace framework::testing {
namespace {

using ::testing::ElementsAre;

// Start's own log and device calls are dropped first, so the counts cover only the three frames:
// each one moves, renders and presents once.
TEST(ApplicationFrame, EachFrameMovesRendersAndPresents) {
    RecordingApp app;
    ASSERT_EQ(app.Start(), gfx::S_OK);
    app.TakeLog();
    app.Device().ClearCalls();
    app.RunFrames(3);
    EXPECT_THAT(app.TakeLog(), ElementsAre("FrameMove", "Render", "FrameMove", "Render", "FrameMove", "Render"));
    EXPECT_EQ(app.Device().Count("Present"), 3u);
    EXPECT_EQ(app.FramesRun(), 3);
}

// With a fixed step of 0.25 s, two frames put time at 0.5. The single step adds one FrameMove and
// turns frame moving off; the later frames only render, leaving time at 0.75.
TEST(ApplicationFrame, SingleStepRunsFrameMoveExactlyOnce) {
    RecordingApp app;
    ASSERT_EQ(app.Start(0.25), gfx::S_OK);
    app.RunFrames(2);  // 0.5 s of time
    app.TakeLog();

    app.SendMessage(Message::Command(CMD_SINGLE_STEP));
    app.RunFrames(3);
    EXPECT_THAT(app.TakeLog(), ElementsAre("FrameMove", "Render", "Render", "Render"));
    EXPECT_FALSE(app.m_bFrameMoving);
    EXPECT_FALSE(app.m_bSingleStep);
    // The step moves time on by one step of the clock.
    EXPECT_FLOAT_EQ(app.m_fTime, 0.75f);
    EXPECT_FLOAT_EQ(app.m_fElapsedTime, 0.25f);

    // A second step from the stopped state moves time on by one more step, to 1.0.
    app.SendMessage(Message::Command(CMD_SINGLE_STEP));
    app.RunFrames(1);
    EXPECT_THAT(app.TakeLog(), ElementsAre("FrameMove", "Render"));
    EXPECT_FLOAT_EQ(app.m_fTime, 1.0f);
}

// Go/stop toggles frame moving. While it is off, time stays at 0.25 and only Render runs; once it
// is on again, one frame adds 0.25.
TEST(ApplicationFrame, GoStopTurnsFrameMovingOffAndOnButRenderingGoesOn) {
    RecordingApp app;
    ASSERT_EQ(app.Start(0.25), gfx::S_OK);
    app.RunFrames(1);
    app.TakeLog();

    app.SendMessage(Message::Command(CMD_GO_STOP));
    EXPECT_FALSE(app.m_bFrameMoving);
    app.RunFrames(2);
    EXPECT_THAT(app.TakeLog(), ElementsAre("Render", "Render"));
    EXPECT_FLOAT_EQ(app.m_fTime, 0.25f);  // the clock stood still

    app.SendMessage(Message::Command(CMD_GO_STOP));
    app.RunFrames(1);
    EXPECT_THAT(app.TakeLog(), ElementsAre("FrameMove", "Render"));
    EXPECT_FLOAT_EQ(app.m_fTime, 0.5f);
}

TEST(ApplicationFrame, AFrameInWhichNoTimePassedIsSkippedWhileFrameMoving) {
    RecordingApp app;
    // A step of 0 means no application time passes, so with frame moving on no frame is moved,
    // rendered or presented.
    ASSERT_EQ(app.Start(0.0), gfx::S_OK);  // the clock never moves
    app.TakeLog();
    app.Device().ClearCalls();
    app.RunFrames(3);
    EXPECT_TRUE(app.TakeLog().empty());
    EXPECT_EQ(app.Device().Count("Present"), 0u);

    // With frame moving off, frames are drawn whether time passes or not.
    app.SendMessage(Message::Command(CMD_GO_STOP));
    app.RunFrames(2);
    EXPECT_THAT(app.TakeLog(), ElementsAre("Render", "Render"));
}

TEST(ApplicationFrame, StatisticsLineShowsRateSizeAndFormats) {
    RecordingApp app;
    app.m_bUseDepthBuffer = true;
    ASSERT_EQ(app.Start(0.02), gfx::S_OK);  // 50 frames a second of clock time
    // Before any frame the rate is 0.00; after 60 frames at 0.02 s each it is 1 / 0.02 = 50.
    EXPECT_EQ(app.m_strFrameStats, "0.00 fps (400x300), X8R8G8B8 (D24S8)");
    app.RunFrames(60);
    EXPECT_EQ(app.m_strFrameStats, "50.00 fps (400x300), X8R8G8B8 (D24S8)");
}

TEST(ApplicationFrame, StatisticsLineNamesTheAdapterFormatWhenItDiffers) {
    RecordingApp app;
    // refuse turns down an X8R8G8B8 back buffer, so the expected line shows A8R8G8B8 followed by
    // the adapter's X8R8G8B8; steps of 0.1 s give 10 fps.
    app.refuse = [](gfx::DWORD, gfx::Format backBuffer) { return backBuffer == gfx::FMT_X8R8G8B8; };
    ASSERT_EQ(app.Start(0.1), gfx::S_OK);
    app.RunFrames(5);
    EXPECT_EQ(app.m_strFrameStats, "10.00 fps (400x300), A8R8G8B8 (adapter X8R8G8B8)");
}

TEST(ApplicationFrame, ScreenshotHoldsTheLastFrameOfTheClientArea) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "framework_screenshot_test.png";
    std::filesystem::remove(file);
    RecordingApp app;
    RunOptions options;
    options.frames = 2;
    options.screenshot = file.string();
    ASSERT_EQ(app.Start(0.02, options), gfx::S_OK);
    app.Run();

    int w = 0, h = 0, channels = 0;
    // The file is loaded as four channels, so the first pixel's bytes are red, green, blue and
    // alpha.
    stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << "no screenshot written";
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    // The recording app clears to 0x336699.
    EXPECT_EQ(pixels[0], 0x33);
    EXPECT_EQ(pixels[1], 0x66);
    EXPECT_EQ(pixels[2], 0x99);
    EXPECT_EQ(pixels[3], 0xFF);
    stbi_image_free(pixels);
    std::filesystem::remove(file);
}

TEST(ApplicationFrame, RunEndsWithAFailureWhenTheScreenshotCannotBeWritten) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "framework_screenshot_failure_test";
    std::filesystem::remove_all(dir);
    // A directory named taken.png makes writing a file at that path fail.
    std::filesystem::create_directories(dir / "taken.png");
    struct Case {
        std::filesystem::path file;
        int exitCode;
    };
    // Only the first path can be written; a missing parent directory and a directory in the way
    // both end the run with kExitFailedOutput.
    const Case cases[] = {
        {dir / "shot.png", 0},
        {dir / "no-such-directory" / "shot.png", kExitFailedOutput},
        {dir / "taken.png", kExitFailedOutput},  // a directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RecordingApp app;
        RunOptions options;
        options.frames = 2;
        options.screenshot = c.file.string();
        ASSERT_EQ(app.Start(0.02, options), gfx::S_OK);
        EXPECT_EQ(app.Run(), c.exitCode);
        EXPECT_EQ(app.Count("FinalCleanup"), 1u) << "the end sequence runs all the same";
    }
    // The successful case left a regular file behind.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "shot.png"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace framework::testing
