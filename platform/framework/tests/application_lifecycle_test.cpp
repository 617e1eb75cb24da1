// The order in which the framework calls an application's hooks: start, resize, device
// change, lost device, end, and what happens when a hook fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "recording_app.h"

namespace framework::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Log = std::vector<std::string>;

// Start runs the whole bring-up in one call. With nothing refused, the test pins the four hooks in
// order and a 400 x 300 back buffer, and expects m_hWnd to stay null.
TEST(ApplicationLifecycle, StartCallsTheHooksInOrderAndMakesA400By300Device) {
    RecordingApp app;
    ASSERT_EQ(app.Start(), gfx::S_OK);
    EXPECT_THAT(app.TakeLog(), ElementsAre("OneTimeSceneInit", "ConfirmDevice", "InitDeviceObjects", "RestoreDeviceObjects"));
    ASSERT_TRUE(app.HasDevice());
    EXPECT_EQ(app.m_hWnd, nullptr);
    EXPECT_EQ(app.m_d3dsdBackBuffer.width, 400u);
    EXPECT_EQ(app.m_d3dsdBackBuffer.height, 300u);
    // The first configuration offered is the preferred one: hardware vertex processing.
    EXPECT_EQ(app.Behavior(), BEHAVIOR_HARDWARE_VERTEXPROCESSING);
    // X8R8G8B8 comes first among the back-buffer formats offered (see the refusal test's list), so
    // it is the one chosen when nothing is refused.
    EXPECT_EQ(app.m_d3dsdBackBuffer.format, gfx::FMT_X8R8G8B8);
}

TEST(ApplicationLifecycle, ResizeInvalidatesAndRestoresWithTheNewSize) {
    RecordingApp app;
    ASSERT_EQ(app.Start(), gfx::S_OK);
    // One frame is drawn first, so the resize happens on a device that has already rendered.
    app.RunFrames(1);
    // TakeLog empties the log, so the next check sees only the hooks that Resize calls.
    app.TakeLog();

    // Resize keeps the device and resets it. Only Invalidate and then Restore run, with no Delete
    // or Init, and devicesMade stays at 1.
    EXPECT_EQ(app.Resize(640, 480), gfx::S_OK);
    EXPECT_THAT(app.TakeLog(), ElementsAre("InvalidateDeviceObjects", "RestoreDeviceObjects"));
    EXPECT_EQ(app.m_d3dsdBackBuffer.width, 640u);
    EXPECT_EQ(app.m_d3dsdBackBuffer.height, 480u);
    EXPECT_EQ(app.devicesMade, 1);  // the same device, reset

    // The same size again, or a minimised window (0 x 0), changes nothing.
    app.Resize(640, 480);
    app.Resize(0, 0);
    EXPECT_TRUE(app.TakeLog().empty());

    app.RunFrames(1);
    // The frame stats text carries the back-buffer size, so the first frame after the resize must
    // read 640x480.
    EXPECT_THAT(app.m_strFrameStats, HasSubstr("(640x480)"));
}

TEST(ApplicationLifecycle, DeviceChangeReleasesEverythingAndStartsOnANewDevice) {
    RecordingApp app;
    ASSERT_EQ(app.Start(), gfx::S_OK);
    app.TakeLog();

    DeviceSettings settings = app.Settings();
    settings.width = 800;
    settings.height = 600;
    // Unlike Resize, ChangeDevice tears the old device down completely (Invalidate, then Delete).
    // It then confirms the new settings again before Init and Restore, so devicesMade becomes 2.
    EXPECT_EQ(app.ChangeDevice(settings), gfx::S_OK);
    EXPECT_THAT(app.TakeLog(), ElementsAre("InvalidateDeviceObjects", "DeleteDeviceObjects", "ConfirmDevice",
                                           "InitDeviceObjects", "RestoreDeviceObjects"));
    EXPECT_EQ(app.devicesMade, 2);
    EXPECT_EQ(app.m_d3dsdBackBuffer.width, 800u);
    // Settings() gives back exactly what was passed in, compared as a whole DeviceSettings.
    EXPECT_EQ(app.Settings(), settings);
}

TEST(ApplicationLifecycle, EndInvalidatesDeletesAndCleansUpOnce) {
    RecordingApp app;
    ASSERT_EQ(app.Start(), gfx::S_OK);
    app.RunFrames(2);
    app.TakeLog();
    app.Cleanup();
    EXPECT_THAT(app.TakeLog(), ElementsAre("InvalidateDeviceObjects", "DeleteDeviceObjects", "FinalCleanup"));
    EXPECT_FALSE(app.HasDevice());
    // A second Cleanup, and a frame drawn after it, call no hook at all.
    app.Cleanup();
    app.RunFrames(1);
    EXPECT_TRUE(app.TakeLog().empty());
}

TEST(ApplicationLifecycle, RunDrawsTheAskedFramesThenEnds) {
    RecordingApp app;
    RunOptions options;
    options.frames = 2;
    // Start here also takes 0.02 and options. With frames = 2, Run draws two frames of FrameMove
    // then Render, ends with the same teardown as Cleanup, and returns 0.
    ASSERT_EQ(app.Start(0.02, options), gfx::S_OK);
    app.TakeLog();
    EXPECT_EQ(app.Run(), 0);
    EXPECT_THAT(app.TakeLog(), ElementsAre("FrameMove", "Render", "FrameMove", "Render", "InvalidateDeviceObjects",
                                           "DeleteDeviceObjects", "FinalCleanup"));
}

TEST(ApplicationLifecycle, FailingInitDeletesAndStartFails) {
    RecordingApp app;
    // initResult makes InitDeviceObjects return E_OUTOFMEMORY, and Start hands that same code
    // back.
    app.initResult = gfx::E_OUTOFMEMORY;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app.Start(), gfx::E_OUTOFMEMORY);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Restore never ran, so there is no Invalidate. Delete and FinalCleanup still run after the
    // failed Init.
    EXPECT_THAT(app.TakeLog(),
                ElementsAre("OneTimeSceneInit", "ConfirmDevice", "InitDeviceObjects", "DeleteDeviceObjects", "FinalCleanup"));
    // The message names the failing hook and its result in hex, after the "Recording:" prefix.
    EXPECT_THAT(err, HasSubstr("Recording: InitDeviceObjects failed (0x8007000E)"));
    EXPECT_FALSE(app.HasDevice());
}

TEST(ApplicationLifecycle, FailingRestoreInvalidatesThenReleasesTheRest) {
    RecordingApp app;
    app.restoreResult = gfx::E_FAIL;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app.Start(), gfx::E_FAIL);
    ::testing::internal::GetCapturedStderr();
    // The Restore that failed is still followed by Invalidate before Delete, so every Restore
    // called is paired with an Invalidate.
    EXPECT_THAT(app.TakeLog(), ElementsAre("OneTimeSceneInit", "ConfirmDevice", "InitDeviceObjects", "RestoreDeviceObjects",
                                           "InvalidateDeviceObjects", "DeleteDeviceObjects", "FinalCleanup"));
}

TEST(ApplicationLifecycle, RefusedConfigurationsAreSkipped) {
    RecordingApp app;
    // refuse returns true for a configuration to skip. Refusing hardware vertex processing leaves
    // mixed as the next in order, so ConfirmDevice is called twice.
    app.refuse = [](gfx::DWORD behavior, gfx::Format) { return behavior == BEHAVIOR_HARDWARE_VERTEXPROCESSING; };
    ASSERT_EQ(app.Start(), gfx::S_OK);
    EXPECT_EQ(app.Behavior(), BEHAVIOR_MIXED_VERTEXPROCESSING);
    // m_strDeviceStats names the vertex processing that was chosen.
    EXPECT_EQ(app.m_strDeviceStats, "mixed vertex processing");
    EXPECT_THAT(app.TakeLog(), ElementsAre("OneTimeSceneInit", "ConfirmDevice", "ConfirmDevice", "InitDeviceObjects",
                                           "RestoreDeviceObjects"));
}

TEST(ApplicationLifecycle, WhenEveryConfigurationIsRefusedStartFailsWithAMessage) {
    RecordingApp app;
    app.refuse = [](gfx::DWORD, gfx::Format) { return true; };
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(gfx::Failed(app.Start()));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("Recording: No device configuration is usable"));
    // Both back-buffer formats with each vertex processing, the preferred first.
    EXPECT_THAT(app.offered,
                ElementsAre(std::pair{BEHAVIOR_HARDWARE_VERTEXPROCESSING, gfx::FMT_X8R8G8B8},
                            std::pair{BEHAVIOR_MIXED_VERTEXPROCESSING, gfx::FMT_X8R8G8B8},
                            std::pair{BEHAVIOR_SOFTWARE_VERTEXPROCESSING, gfx::FMT_X8R8G8B8},
                            std::pair{BEHAVIOR_HARDWARE_VERTEXPROCESSING, gfx::FMT_A8R8G8B8},
                            std::pair{BEHAVIOR_MIXED_VERTEXPROCESSING, gfx::FMT_A8R8G8B8},
                            std::pair{BEHAVIOR_SOFTWARE_VERTEXPROCESSING, gfx::FMT_A8R8G8B8}));
    // No device is made, so Init never runs, yet FinalCleanup still runs exactly once.
    EXPECT_EQ(app.Count("InitDeviceObjects"), 0u);
    EXPECT_EQ(app.Count("FinalCleanup"), 1u);
    EXPECT_FALSE(app.HasDevice());
}

TEST(ApplicationLifecycle, ALostDeviceIsResetBeforeTheNextFrameIsDrawn) {
    RecordingApp app;
    ASSERT_EQ(app.Start(), gfx::S_OK);
    // FailNext makes the next Present return ERR_DEVICELOST, so the frame below ends on a lost
    // device.
    app.Device().FailNext("Present", gfx::ERR_DEVICELOST);
    app.RunFrames(1);
    app.TakeLog();
    // The following frame first resets the device (Invalidate, Restore) and only then moves and
    // renders.
    app.RunFrames(1);
    EXPECT_THAT(app.TakeLog(), ElementsAre("InvalidateDeviceObjects", "RestoreDeviceObjects", "FrameMove", "Render"));
}

TEST(ApplicationLifecycle, AFailingFrameMoveEndsTheRun) {
    RecordingApp app;
    ASSERT_EQ(app.Start(), gfx::S_OK);
    // This is set after Start, so bring-up succeeds and only frames fail.
    app.frameMoveResult = gfx::E_FAIL;
    ::testing::internal::CaptureStderr();
    app.RunFrames(3);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("FrameMove failed"));
    EXPECT_TRUE(app.IsClosing());
    // The first FrameMove failure closes the app. That frame's Render is skipped, and the other
    // two frames of RunFrames(3) call no hook.
    EXPECT_EQ(app.Count("FrameMove"), 1u);
    EXPECT_EQ(app.Count("Render"), 0u);
}

TEST(ApplicationLifecycle, ExitCommandClosesTheWindowThroughTheMessageHook) {
    RecordingApp app;
    ASSERT_EQ(app.Start(), gfx::S_OK);
    app.TakeLog();
    // The command goes to the message hook, which only asks for a close.
    app.SendMessage(Message::Command(CMD_EXIT));
    EXPECT_FALSE(app.IsClosing());  // the close request comes as a message of its own
    app.RunFrames(1);
    // messages holds what the hook saw: the command, then the Close that was handled during
    // RunFrames(1).
    ASSERT_EQ(app.messages.size(), 2u);
    EXPECT_EQ(app.messages[1].type, MessageType::Close);
    EXPECT_TRUE(app.IsClosing());
    // The frame that handles the close draws nothing.
    EXPECT_EQ(app.Count("Render"), 0u);
}

}  // namespace
}  // namespace framework::testing
