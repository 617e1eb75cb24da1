// The framework on a real window and the OpenGL device (needs a display): text drawn with
// the font shows in the client area, and the menu bar above it never reaches the back
// buffer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <atomic>
#include <vector>

#include "framework/application.h"
#include "framework/font.h"
#include "framework/grab.h"
#include "framework/virtual_keys.h"

namespace framework {
namespace {

constexpr gfx::Color kBlue = 0xFF0000FF;
constexpr gfx::Color kYellow = 0xFFFFFF00;

class TextApp : public Application {
public:
    TextApp() {
        m_strWindowTitle = "framework test";
        SetMenu({{"&File", {{"E&xit\tESC", CMD_EXIT}}}});
    }
    using Application::m_hWnd;
    using Application::m_pd3dDevice;
    Font font{"Arial", 12, FONT_BOLD};
    std::string text = "Hello, framework";

protected:
    gfx::HRESULT InitDeviceObjects() override { return font.InitDeviceObjects(m_pd3dDevice); }
    gfx::HRESULT RestoreDeviceObjects() override { return font.RestoreDeviceObjects(); }
    gfx::HRESULT InvalidateDeviceObjects() override { return font.InvalidateDeviceObjects(); }
    gfx::HRESULT DeleteDeviceObjects() override { return font.DeleteDeviceObjects(); }
    gfx::HRESULT Render() override {
        m_pd3dDevice->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, kBlue, 1.0f, 0);
        if (gfx::Failed(m_pd3dDevice->BeginScene())) return gfx::S_OK;
        font.DrawText(2, 0, kYellow, text);
        m_pd3dDevice->EndScene();
        return gfx::S_OK;
    }
};

bool IsYellowish(std::uint32_t p) {
    const auto r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r > 0xC0 && g > 0xC0 && b < 0x40;
}

int CountYellowish(const Image& image) {
    int n = 0;
    for (std::uint32_t p : image.pixels) n += IsYellowish(p) ? 1 : 0;
    return n;
}

TEST(ApplicationWindow, TextShowsInTheClientAreaAndTheMenuStaysOutOfIt) {
    TextApp app;
    RunOptions options;
    options.hidden = true;
    options.fixedStep = 0.02;
    ASSERT_EQ(app.Create(options), gfx::S_OK);
    ASSERT_NE(app.m_hWnd, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(app.m_hWnd, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_GT(h, 300);  // the menu bar's rows come on top of the 300 of the client area

    app.RunFrames(3);
    Image image;
    ASSERT_EQ(GrabBackBuffer(app.m_pd3dDevice, 400, 300, &image), gfx::S_OK);
    int textW = 0, textH = 0;
    ASSERT_EQ(app.font.GetTextExtent(app.text, &textW, &textH), gfx::S_OK);

    int inside = 0, outside = 0, notBlue = 0;
    for (gfx::UINT y = 0; y < image.height; ++y) {
        for (gfx::UINT x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.At(x, y);
            const bool inBox = x >= 2 && static_cast<int>(x) < 2 + textW && static_cast<int>(y) < textH;
            if (IsYellowish(p)) (inBox ? inside : outside)++;
            if (!inBox && p != kBlue) ++notBlue;
        }
    }
    EXPECT_GT(inside, 100) << "the text's ink";
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(notBlue, 0) << "only the cleared client area outside the text: no menu bar";
    app.Cleanup();
}

TEST(ApplicationWindow, ResizeAndNewDeviceKeepTheWindowDrawing) {
    TextApp app;
    RunOptions options;
    options.hidden = true;
    options.fixedStep = 0.02;
    ASSERT_EQ(app.Create(options), gfx::S_OK);
    app.RunFrames(2);
    int w = 0, h = 0;
    SDL_GetWindowSize(app.m_hWnd, &w, &h);
    const int menuRows = h - 300;

    // The window grows: the back buffer follows at the next frame.
    SDL_SetWindowSize(app.m_hWnd, 500, 200 + menuRows);
    for (int i = 0; i < 50 && app.Settings().width != 500; ++i) {
        SDL_Delay(10);
        app.RunFrames(1);
    }
    ASSERT_EQ(app.Settings().width, 500u);
    ASSERT_EQ(app.Settings().height, 200u);
    app.RunFrames(1);
    Image image;
    ASSERT_EQ(GrabBackBuffer(app.m_pd3dDevice, 500, 200, &image), gfx::S_OK);
    EXPECT_EQ(image.At(499, 199), kBlue);
    EXPECT_GT(CountYellowish(image), 100);

    // A new device on the same window, at another size.
    DeviceSettings settings = app.Settings();
    settings.width = 640;
    settings.height = 480;
    ASSERT_EQ(app.ChangeDevice(settings), gfx::S_OK);
    app.RunFrames(2);
    SDL_GetWindowSize(app.m_hWnd, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480 + menuRows);
    ASSERT_EQ(GrabBackBuffer(app.m_pd3dDevice, 640, 480, &image), gfx::S_OK);
    EXPECT_EQ(image.At(639, 479), kBlue);
    EXPECT_GT(CountYellowish(image), 100);
    app.Cleanup();
}

}  // namespace
}  // namespace framework

namespace framework {
namespace {

// Keys typed into the dialog a little after it opens, from SDL's timer thread. A slow key
// goes down and up in separate frames, as a person types it; a quick one goes down and up
// before the dialog is drawn again.
void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
}
SDL_Keycode KeyOf(void* key) { return static_cast<SDL_Keycode>(reinterpret_cast<std::intptr_t>(key)); }
void* AsParam(SDL_Keycode key) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(key)); }
Uint32 KeyDown(Uint32, void* key) {
    PushKey(SDL_KEYDOWN, KeyOf(key));
    return 0;
}
Uint32 KeyUp(Uint32, void* key) {
    PushKey(SDL_KEYUP, KeyOf(key));
    return 0;
}
Uint32 QuickKey(Uint32, void* key) {
    PushKey(SDL_KEYDOWN, KeyOf(key));
    PushKey(SDL_KEYUP, KeyOf(key));
    return 0;
}
// Ends a dialog that never saw its key, so a fault fails the test instead of hanging it.
std::atomic<bool> g_watchdogFired{false};
Uint32 Quit(Uint32, void*) {
    g_watchdogFired = true;
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    return 0;
}

TEST(ApplicationWindow, AChoiceDialogWaitsForTheUser) {
    struct Case {
        const char* what;
        std::vector<SDL_Keycode> keys;
        bool quick;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"return", {SDLK_RETURN}, false, 1},
        {"escape", {SDLK_ESCAPE}, false, std::nullopt},
        {"quick return", {SDLK_RETURN}, true, 1},
        {"quick escape", {SDLK_ESCAPE}, true, std::nullopt},
        {"down, return", {SDLK_DOWN, SDLK_RETURN}, true, 2},
        {"up twice, keypad enter", {SDLK_UP, SDLK_UP, SDLK_KP_ENTER}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextApp app;
        ASSERT_EQ(app.Create(RunOptions{}), gfx::S_OK);
        ASSERT_TRUE(app.CanAsk());
        app.RunFrames(1);
        SDL_InitSubSystem(SDL_INIT_TIMER);
        Uint32 at = 300;
        for (SDL_Keycode key : c.keys) {
            if (c.quick) {
                SDL_AddTimer(at, QuickKey, AsParam(key));
            } else {
                SDL_AddTimer(at, KeyDown, AsParam(key));
                SDL_AddTimer(at + 300, KeyUp, AsParam(key));
            }
            at += 400;
        }
        g_watchdogFired = false;
        const SDL_TimerID watchdog = SDL_AddTimer(10000, Quit, nullptr);
        EXPECT_EQ(app.AskChoice("Video Compression", "Compressor:", {"first", "second", "third"}, 1), c.expected);
        SDL_RemoveTimer(watchdog);
        EXPECT_FALSE(g_watchdogFired) << "the dialog ended by its keys, not by the watchdog";
        app.Cleanup();
    }
}

// Escape with a menu open closes the menu; only the next Escape reaches the program (whose
// accelerator ends it).
TEST(ApplicationWindow, EscapeClosesAnOpenMenuBeforeItEndsTheProgram) {
    TextApp app;
    app.SetAccelerators({{vk::Escape, 0, CMD_EXIT}});
    ASSERT_EQ(app.Create(RunOptions{}), gfx::S_OK);
    app.RunFrames(2);
    const auto mouse = [&app](Uint32 type, int x, int y) {
        // The window's backend reads where the pointer is from the system, not from events.
        SDL_WarpMouseInWindow(app.m_hWnd, x, y);
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
            event.button.clicks = 1;
        }
        app.HandleEvent(event);
        app.RunFrames(1);
    };
    const auto escape = [&app] {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_ESCAPE;
        event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        app.HandleEvent(event);
        app.RunFrames(1);
    };
    // "File", the first title of the menu bar at the window's top left.
    mouse(SDL_MOUSEMOTION, 14, 8);
    mouse(SDL_MOUSEBUTTONDOWN, 14, 8);
    mouse(SDL_MOUSEBUTTONUP, 14, 8);
    ASSERT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup)) << "the menu did not open";
    escape();
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup));
    EXPECT_FALSE(app.IsClosing()) << "Escape ended the program with a menu open";
    escape();
    EXPECT_TRUE(app.IsClosing());
    app.Cleanup();
}

TEST(ApplicationWindow, NobodyIsAskedInAnUnattendedRun) {
    TextApp app;
    RunOptions options;
    options.hidden = true;
    ASSERT_EQ(app.Create(options), gfx::S_OK);
    EXPECT_FALSE(app.CanAsk());
    EXPECT_EQ(app.AskChoice("t", "p", {"a"}), std::nullopt);
}

}  // namespace
}  // namespace framework
