// The demo's recording and screenshot, through its commands and keys, on the OpenGL device:
// what lands in "capture.avi" and "screencap.bmp".
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "demo_fixture.h"
#include "framework/device_factory.h"
#include "media/codec_chooser.h"
#include "media/encoder_info.h"
#include "movie_probe.h"
#include "plink_gl_fixture.h"
#include "plink_menu.h"

namespace plink::testing {
namespace {

namespace cmd = plink_commands;

std::vector<std::uint8_t> ReadFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::int32_t I32(const std::vector<std::uint8_t>& b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }

struct WindowSize {
    gfx::UINT width, height;
};

// The movie is always the creation size, 400 x 300, whatever the window is; its frames
// are what the window showed, each a key frame, at 33 frames per second.
TEST(PlinkCapture, RecordingTenFramesMakesA400x300MovieOfKeyFramesAt33Fps) {
    for (const WindowSize window : {WindowSize{400, 300}, WindowSize{320, 240}}) {
        SCOPED_TRACE(::testing::Message() << window.width << " x " << window.height);
        DemoDirectory dir;
        GlDemo demo(false);
        ASSERT_EQ(demo.Created(), gfx::S_OK);
        if (window.width != 400) {
            ASSERT_EQ(demo.App().Resize(window.width, window.height), gfx::S_OK);
        }
        // A first, shorter movie: switching recording on again starts the file anew.
        demo.Command(cmd::Record);
        demo.Frames(4);
        demo.Command(cmd::Record);
        ASSERT_FALSE(demo.App().Recording());

        demo.Command(cmd::Record);
        demo.Frames(10);
        const Image last = demo.Screen();
        EXPECT_EQ(demo.App().Recorder().FrameCount(), 10);
        demo.Command(cmd::Record);

        const std::optional<media::testing::MovieFacts> facts = media::testing::ProbeMovie("capture.avi");
        ASSERT_TRUE(facts) << "ffprobe reads capture.avi";
        EXPECT_EQ(facts->width, 400);
        EXPECT_EQ(facts->height, 300);
        EXPECT_EQ(facts->frameRate, "33/1");
        EXPECT_EQ(facts->framesRead, 10);
        EXPECT_EQ(facts->keyFrames, std::vector<int>(10, 1));
        EXPECT_EQ(facts->packetFlags.size(), 10u);
        for (const std::string& flags : facts->packetFlags) EXPECT_NE(flags.find('K'), std::string::npos) << flags;

        // The last movie frame is the last frame drawn, the right way up.
        const auto decoded = media::testing::DecodeFrameBgra("capture.avi", 9);
        ASSERT_TRUE(decoded);
        EXPECT_LT(media::testing::MeanColourDifference(*decoded, last.pixels), 4.0);
    }
}

// The apostrophe writes the client area, sized by the current client rectangle, as a
// 32-bit bottom-up BMP without colour table.
TEST(PlinkCapture, ApostropheWritesTheClientAreaAsA32BitBitmap) {
    for (const WindowSize window : {WindowSize{400, 300}, WindowSize{320, 240}}) {
        SCOPED_TRACE(::testing::Message() << window.width << " x " << window.height);
        DemoDirectory dir;
        GlDemo demo(false);
        ASSERT_EQ(demo.Created(), gfx::S_OK);
        if (window.width != 400) {
            ASSERT_EQ(demo.App().Resize(window.width, window.height), gfx::S_OK);
        }
        demo.Frames(3);
        const Image shown = demo.Screen(window.width, window.height);
        demo.Char(U'\'');

        const std::vector<std::uint8_t> bmp = ReadFile("screencap.bmp");
        const std::uint32_t imageSize = 4 * window.width * window.height;
        ASSERT_EQ(bmp.size(), 14 + 40 + imageSize);
        // File header.
        EXPECT_EQ(U16(bmp, 0), 0x4D42) << "BM";
        EXPECT_EQ(U32(bmp, 2), bmp.size());
        EXPECT_EQ(U16(bmp, 6), 0);
        EXPECT_EQ(U16(bmp, 8), 0);
        EXPECT_EQ(U32(bmp, 10), 54u);
        // Information header.
        EXPECT_EQ(U32(bmp, 14), 40u);
        EXPECT_EQ(I32(bmp, 18), static_cast<std::int32_t>(window.width));
        EXPECT_EQ(I32(bmp, 22), static_cast<std::int32_t>(window.height)) << "positive: rows bottom-up";
        EXPECT_EQ(U16(bmp, 26), 1) << "planes";
        EXPECT_EQ(U16(bmp, 28), 32) << "bits per pixel";
        EXPECT_EQ(U32(bmp, 30), 0u) << "no compression";
        EXPECT_EQ(U32(bmp, 34), imageSize);
        EXPECT_EQ(I32(bmp, 38), 0);
        EXPECT_EQ(I32(bmp, 42), 0);
        EXPECT_EQ(U32(bmp, 46), 0u) << "colours used";
        EXPECT_EQ(U32(bmp, 50), 0u) << "important colours";

        // The pixels are what the window shows, bottom row first.
        int wrong = 0;
        for (gfx::UINT y = 0; y < window.height; ++y)
            for (gfx::UINT x = 0; x < window.width; ++x) {
                const std::uint32_t stored = U32(bmp, 54 + 4 * ((window.height - 1 - y) * window.width + x));
                wrong += Rgb(stored) != Rgb(shown.At(x, y));
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A key pressed and released at once, from SDL's timer thread while the demo waits in its
// encoder dialog.
Uint32 TapKey(Uint32, void* key) {
    SDL_Event event{};
    event.key.keysym.sym = static_cast<SDL_Keycode>(reinterpret_cast<std::intptr_t>(key));
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }
    return 0;
}
std::atomic<bool> g_watchdogFired{false};
Uint32 Watchdog(Uint32, void*) {
    g_watchdogFired = true;
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    return 0;
}

std::set<std::string> Listing() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
    return names;
}

// The demo on a window someone sits at: the encoder is asked for in the dialog. Escape
// there leaves an older movie exactly as it was and the recording off; Return records with
// the encoder the dialog names, the preferred one.
TEST(PlinkCapture, TheEncoderDialogAnswersEscapeAndReturn) {
    DemoDirectory dir;
    const std::vector<std::uint8_t> older = {'R', 'I', 'F', 'F', 0, 1, 2, 3, 0xFF, 0x7F, 'o', 'l', 'd'};
    {
        std::ofstream out("capture.avi", std::ios::binary);
        out.write(reinterpret_cast<const char*>(older.data()), static_cast<std::streamsize>(older.size()));
    }
    const std::set<std::string> files = Listing();
    CPlinkApp app;
    app.SetDeviceFactory(framework::MakeGlDeviceFactory());
    framework::RunOptions options;
    options.fixedStep = 1.0 / 60.0;
    ASSERT_EQ(app.Create(options), gfx::S_OK);
    ASSERT_TRUE(app.CanAsk());
    app.RunFrames(1);
    SDL_InitSubSystem(SDL_INIT_TIMER);

    const auto answerWith = [&app](SDL_Keycode key) {
        g_watchdogFired = false;
        SDL_AddTimer(500, TapKey, reinterpret_cast<void*>(static_cast<std::intptr_t>(key)));
        const SDL_TimerID watchdog = SDL_AddTimer(15000, Watchdog, nullptr);
        app.SendMessage(framework::Message::Char(U'r'));
        app.RunFrames(1);  // the first recorded frame asks, and waits for the key
        SDL_RemoveTimer(watchdog);
        EXPECT_FALSE(g_watchdogFired) << "the dialog ended by its key";
    };

    answerWith(SDLK_ESCAPE);
    EXPECT_EQ(ReadFile("capture.avi"), older);
    EXPECT_EQ(Listing(), files);
    EXPECT_FALSE(app.Recording());
    EXPECT_FALSE(app.IsMenuItemChecked(plink_commands::Record));

    answerWith(SDLK_RETURN);
    EXPECT_TRUE(app.Recording());
    app.RunFrames(2);
    app.SendMessage(framework::Message::Char(U'r'));
    const std::optional<media::testing::MovieFacts> facts = media::testing::ProbeMovie("capture.avi");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->framesRead, 3);
    const std::vector<media::EncoderInfo> encoders = media::ListAviEncoders();
    EXPECT_EQ(std::optional(facts->codec), media::DefaultCodecChooser().Choose(encoders));
    EXPECT_EQ(Listing(), files);
    app.Cleanup();
}

}  // namespace
}  // namespace plink::testing
