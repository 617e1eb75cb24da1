// The application's SDL window with its Dear ImGui menu bar and settings dialog.
//
// The menu bar takes rows above the client area; the device draws the back buffer below
// them and runs the overlay (menu bar and dialog) when it presents, so the back buffer,
// and every grab of it, holds the client area only.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/device_factory.h"
#include "framework/menu.h"
#include "choice_dialog.h"
#include "menu_bar.h"
#include "settings_dialog.h"

struct ImGuiContext;

namespace framework {

class ApplicationWindow {
public:
    // A window whose client area is width x height, with rows for the menu bar when
    // `withMenu`. Null with a reason in *error on failure.
    static std::unique_ptr<ApplicationWindow> Create(const std::string& title, gfx::UINT width, gfx::UINT height, bool hidden,
                                                     bool withMenu, std::string* error);
    ~ApplicationWindow();
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;

    SDL_Window* Handle() const { return window_; }
    int TopMargin() const { return topMargin_; }

    // Hooks a new device up (menu rows, overlay); `menu` and `state` must outlive it.
    void AttachDevice(gfx::Device* device, const MenuTable* menu, const MenuState* state);
    // Before the device goes: drops the overlay and the GL objects of the menu drawing.
    void DetachDevice();

    // Gives an event to the menu bar and dialog. False when they use it and the
    // application must not see it.
    bool ProcessEvent(const SDL_Event& event);
    // The client size after the window's size changed, once per change.
    bool TakeResize(gfx::UINT* width, gfx::UINT* height);
    bool Minimized() const { return minimized_; }
    std::vector<unsigned> TakeCommands();

    void OpenSettings(const DeviceSettings& current, std::vector<gfx::UINT> multisample);
    bool SettingsOpen() const { return settings_.IsOpen(); }
    std::optional<DeviceSettings> TakeSettings();
    // Puts the window into the mode and size of `settings`; returns the client size it got.
    DeviceSettings Apply(const DeviceSettings& settings);
    void SetFullscreen(bool fullscreen);
    // Shows a modal list over the current picture and waits for the user: the index
    // chosen, or nothing for cancel (Escape, or the window closed meanwhile). Return takes
    // the selected entry, the arrow keys move the selection.
    std::optional<std::size_t> Choose(const std::string& title, const std::string& prompt,
                                      const std::vector<std::string>& items, std::size_t selected);
    void ClientSize(gfx::UINT* width, gfx::UINT* height) const;

private:
    ApplicationWindow() = default;
    void DrawOverlay();
    void ChoiceKey(SDL_Keycode key);

    SDL_Window* window_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
    bool rendererReady_ = false;
    int topMargin_ = 0;
    bool minimized_ = false;
    bool resized_ = false;
    gfx::UINT windowedWidth_ = 0, windowedHeight_ = 0;  // client size before going full screen
    const MenuTable* menu_ = nullptr;
    const MenuState* menuState_ = nullptr;
    gfx::Device* device_ = nullptr;
    MenuBar menuBar_;
    SettingsDialog settings_;
    ChoiceDialog choice_;
    std::vector<unsigned> commands_;
    std::optional<DeviceSettings> chosenSettings_;
    std::optional<long> choiceResult_;
};

}  // namespace framework
