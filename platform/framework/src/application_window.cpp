/*
 * Wraps an SDL window with a Dear ImGui context that draws the menu bar, settings dialog and
 * choice dialog over the device's picture. Create checks for a display, starts the video
 * subsystem, builds the ImGui context and font, and opens a window whose height includes the menu
 * rows. AttachDevice hooks up only a GL device: it sets the device's top margin, starts the ImGui
 * GL renderer in that device's context and installs DrawOverlay, which the device runs when it
 * presents. DrawOverlay stores what the menu and dialogs produce in commands_, chosenSettings_ and
 * choiceResult_, which the Take calls and Choose collect and clear. ProcessEvent feeds every event
 * to ImGui, records resizes and minimising, and says whether the application should also see the
 * event.
 */
#include "application_window.h"

#include <cstdlib>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_impl_opengl3.h>
// The SDL2 backend's header took the name imgui_impl_sdl2.h in Dear ImGui 1.89.
#if __has_include(<imgui_impl_sdl2.h>)
#include <imgui_impl_sdl2.h>
#else
#include <imgui_impl_sdl.h>
#endif

#include <algorithm>
#include <cmath>

#include "framework/font_file.h"
#include "gfx/gl_device.h"

namespace framework {

namespace {

// Pixel height of the menu font.
constexpr float kMenuFontPixels = 15.0f;

// The common sizes whose client area plus the menu rows fit the display's usable bounds; e.g. with
// 1366 x 728 usable and a 20-row margin, 1280 x 720 needs 740 rows and is dropped, while 800 x 600
// is kept. With no display index every size is offered.
std::vector<std::pair<gfx::UINT, gfx::UINT>> WindowSizes(SDL_Window* window, int margin) {
    static constexpr std::pair<gfx::UINT, gfx::UINT> kCommon[] = {
        {320, 240}, {400, 300}, {640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1600, 900}, {1920, 1080}};
    SDL_Rect usable{0, 0, 1 << 14, 1 << 14};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0) SDL_GetDisplayUsableBounds(display, &usable);
    std::vector<std::pair<gfx::UINT, gfx::UINT>> out;
    for (const auto& [w, h] : kCommon)
        if (static_cast<int>(w) <= usable.w && static_cast<int>(h) + margin <= usable.h) out.emplace_back(w, h);
    return out;
}

}  // namespace

std::unique_ptr<ApplicationWindow> ApplicationWindow::Create(const std::string& title, gfx::UINT width, gfx::UINT height,
                                                             bool hidden, bool withMenu, std::string* error) {
    // Without a display SDL would try one driver after another, print their complaints, and
    // might settle on one that shows nothing: say what is missing instead.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A set SDL_VIDEODRIVER counts as a display, so a chosen driver is still tried.
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0') && (driver == nullptr || *driver == '\0')) {
        *error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set): run it on a desktop, under "
                 "a virtual display (xvfb-run), or with --headless";
        return nullptr;
    }
    // The destructor quits the video subsystem, which balances this call once the window object
    // exists.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    auto w = std::unique_ptr<ApplicationWindow>(new ApplicationWindow());

    IMGUI_CHECKVERSION();
    w->imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(w->imgui_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini in the working directory
    const FontFile uiFont = FindFontFile("Liberation Sans", false, false);
    // ImGui's built-in font is used when no font file is found or it fails to load.
    if (uiFont.path.empty() || !io.Fonts->AddFontFromFileTTF(uiFont.path.c_str(), kMenuFontPixels)) io.Fonts->AddFontDefault();
    io.Fonts->Build();
    ImGui::StyleColorsLight();
    w->topMargin_ = withMenu ? MenuBar::Height() : 0;

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    // The window is taller by the menu rows, so the client area below them is width x height.
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(width),
                                  static_cast<int>(height) + w->topMargin_, flags);
    // Returning drops w, whose destructor frees the ImGui context and quits the video subsystem.
    if (!w->window_) {
        *error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;
    }
    // No GL context yet; the GL side of ImGui starts in AttachDevice.
    ImGui_ImplSDL2_InitForOpenGL(w->window_, nullptr);
    return w;
}

ApplicationWindow::~ApplicationWindow() {
    // The GL renderer is shut down while the window and context still exist; the SDL backend is
    // shut down only if it was initialised, which needed a window.
    DetachDevice();
    if (imgui_) {
        ImGui::SetCurrentContext(imgui_);
        if (window_) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(imgui_);
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void ApplicationWindow::AttachDevice(gfx::Device* device, const MenuTable* menu, const MenuState* state) {
    device_ = device;
    menu_ = menu;
    menuState_ = state;
    // Any other device is remembered but gets neither margin nor overlay, and rendererReady_ stays
    // false, so DrawOverlay and Choose do nothing.
    auto* gl = dynamic_cast<gfx::GlDevice*>(device);
    if (!gl) return;
    gl->SetTopMargin(topMargin_);
    ImGui::SetCurrentContext(imgui_);
    // The ImGui GL renderer must start with the device's GL context current.
    SDL_GL_MakeCurrent(window_, gl->GlContext());
    rendererReady_ = ImGui_ImplOpenGL3_Init("#version 410 core");
    // The overlay captures this; DetachDevice removes it before the device or window goes.
    gl->SetOverlay([this] { DrawOverlay(); });
}

void ApplicationWindow::DetachDevice() {
    if (auto* gl = dynamic_cast<gfx::GlDevice*>(device_)) {
        gl->SetOverlay(nullptr);
        if (rendererReady_) {
            ImGui::SetCurrentContext(imgui_);
            SDL_GL_MakeCurrent(window_, gl->GlContext());
            ImGui_ImplOpenGL3_Shutdown();
        }
    }
    rendererReady_ = false;
    device_ = nullptr;
}

void ApplicationWindow::DrawOverlay() {
    // Nothing can be drawn without the GL renderer.
    if (!rendererReady_) return;
    ImGui::SetCurrentContext(imgui_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (menu_ && menuState_)
        if (const unsigned command = menuBar_.Draw(*menu_, *menuState_)) commands_.push_back(command);
    if (auto chosen = settings_.Draw()) chosenSettings_ = chosen;
    // Results are kept until the caller takes them.
    if (auto decided = choice_.Draw()) choiceResult_ = *decided;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

std::optional<std::size_t> ApplicationWindow::Choose(const std::string& title, const std::string& prompt,
                                                     const std::vector<std::string>& items, std::size_t selected) {
    // Without a GL renderer the dialog could never be drawn, and an empty list offers nothing, so
    // both return at once as a cancel.
    if (!device_ || !rendererReady_ || items.empty()) return std::nullopt;
    choice_.Open(title, prompt, items, selected);
    choiceResult_.reset();
    // A loop of its own: the caller waits in the middle of a frame, so only the dialog
    // moves; the picture under it is the frame drawn so far.
    while (!choiceResult_) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            ImGui::SetCurrentContext(imgui_);
            ImGui_ImplSDL2_ProcessEvent(&event);
            // -1 marks a cancel; this loop consumes the quit event, so the application never sees
            // it.
            if (event.type == SDL_QUIT) choiceResult_ = -1;
            // Keys are taken from the events themselves: ImGui only sees whether a key is
            // down when it draws, and misses a quick press that is released before that.
            if (event.type == SDL_KEYDOWN) ChoiceKey(event.key.keysym.sym);
        }
        // Presenting runs DrawOverlay, which draws the dialog and can set choiceResult_; the delay
        // keeps the loop near 60 passes a second.
        device_->Present();
        SDL_Delay(15);
    }
    const long chosen = *choiceResult_;
    choiceResult_.reset();
    // Any negative result is a cancel.
    if (chosen < 0) return std::nullopt;
    return static_cast<std::size_t>(chosen);
}

void ApplicationWindow::ChoiceKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE: choice_.Cancel(); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: choice_.Accept(); break;
    case SDLK_UP: choice_.MoveSelection(-1); break;
    case SDLK_DOWN: choice_.MoveSelection(1); break;
    // Page keys move eight entries at a time.
    case SDLK_PAGEUP: choice_.MoveSelection(-8); break;
    case SDLK_PAGEDOWN: choice_.MoveSelection(8); break;
    default: break;
    }
}

bool ApplicationWindow::ProcessEvent(const SDL_Event& event) {
    ImGui::SetCurrentContext(imgui_);
    // ImGui sees every event, even those the application will also get.
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        // Taken once by TakeResize.
        case SDL_WINDOWEVENT_SIZE_CHANGED: resized_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
        default: break;
        }
        return true;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    // Mouse events over an ImGui window are not the application's.
    case SDL_MOUSEWHEEL: return !io.WantCaptureMouse;
    case SDL_MOUSEBUTTONUP: return true;  // a drag that began in the client area must end there
    case SDL_KEYDOWN:
        // Escape closes an open menu or the settings dialog first; only then is it the
        // program's (which may end it).
        if (event.key.keysym.sym == SDLK_ESCAPE) {
            // Closes every open popup, such as an open menu.
            if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup)) {
                ImGui::ClosePopupToLevel(0, true);
                return false;
            }
            if (settings_.IsOpen()) {
                settings_.Close();
                return false;
            }
        }
        return !io.WantCaptureKeyboard;
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return !io.WantCaptureKeyboard;
    default: return true;
    }
}

// The flag is cleared so one size change gives one resize.
bool ApplicationWindow::TakeResize(gfx::UINT* width, gfx::UINT* height) {
    if (!resized_) return false;
    resized_ = false;
    ClientSize(width, height);
    return true;
}

// Hands over the queued commands and leaves the queue empty.
std::vector<unsigned> ApplicationWindow::TakeCommands() { return std::exchange(commands_, {}); }

void ApplicationWindow::OpenSettings(const DeviceSettings& current, std::vector<gfx::UINT> multisample) {
    // Only sizes that fit the current display are offered.
    settings_.Open(current, WindowSizes(window_, topMargin_), std::move(multisample));
}

std::optional<DeviceSettings> ApplicationWindow::TakeSettings() { return std::exchange(chosenSettings_, std::nullopt); }

void ApplicationWindow::ClientSize(gfx::UINT* width, gfx::UINT* height) const {
    int w = 0, h = 0;
    // The drawable size is in pixels; the menu rows are subtracted and negatives clamped to 0.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    *width = static_cast<gfx::UINT>(std::max(w, 0));
    *height = static_cast<gfx::UINT>(std::max(h - topMargin_, 0));
}

void ApplicationWindow::SetFullscreen(bool fullscreen) {
    const bool now = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullscreen == now) return;
    // The client size before full screen is kept so leaving it can put it back.
    if (fullscreen) ClientSize(&windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Without a window manager nobody puts the old size back.
    if (!fullscreen && windowedWidth_ > 0 && windowedHeight_ > 0)
        SDL_SetWindowSize(window_, static_cast<int>(windowedWidth_), static_cast<int>(windowedHeight_) + topMargin_);
}

DeviceSettings ApplicationWindow::Apply(const DeviceSettings& settings) {
    DeviceSettings out = settings;
    // Full screen is left before a windowed size is set.
    SetFullscreen(!settings.windowed);
    if (settings.windowed) SDL_SetWindowSize(window_, static_cast<int>(settings.width), static_cast<int>(settings.height) + topMargin_);
    // Pumping lets SDL take in the window changes before the size is read.
    SDL_PumpEvents();
    ClientSize(&out.width, &out.height);
    // A window manager may not have answered yet; the size asked for is what the device gets.
    if (settings.windowed || out.width == 0 || out.height == 0) {
        out.width = settings.width;
        out.height = settings.height;
    }
    // The size change made here is already in the returned settings, so it must not also trigger a
    // Resize.
    resized_ = false;
    return out;
}

}  // namespace framework
