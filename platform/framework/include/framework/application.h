// The application base class: window, device, frame loop and message handling.
//
// A program derives from `Application`, sets its window title, menu and accelerators in
// its constructor, overrides the hooks it needs, then calls `Create` and `Run`. The hooks
// are called in this order:
//
//   start:   OneTimeSceneInit (after the window is made), device creation,
//            ConfirmDevice for each candidate configuration until one is accepted,
//            InitDeviceObjects (on failure DeleteDeviceObjects),
//            RestoreDeviceObjects (on failure InvalidateDeviceObjects)
//   frame:   FrameMove (when frame moving is on or a single step is pending), Render,
//            statistics, present. While frame moving is on, a frame in which no time
//            has passed is skipped.
//   resize, full-screen switch, lost device:
//            InvalidateDeviceObjects, device reset, RestoreDeviceObjects
//   new device (settings dialog):
//            InvalidateDeviceObjects, DeleteDeviceObjects, new device,
//            ConfirmDevice..., InitDeviceObjects, RestoreDeviceObjects
//   end:     InvalidateDeviceObjects, DeleteDeviceObjects, FinalCleanup
//
// When start-up or a device change fails after objects were made, the objects are
// released with the same hooks (delete after a failed init; invalidate, delete and
// final clean-up after a failed restore at start), so a failure never leaves device
// objects behind a destroyed device.
//
// Messages: window events become `Message`s given to `MsgProc`. The base `MsgProc` is the
// framework's own handler (go/stop, single step, settings, full screen, exit, close); an
// override ends by calling it.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "framework/commands.h"
#include "framework/device_factory.h"
#include "framework/menu.h"
#include "framework/message.h"
#include "framework/run_options.h"
#include "gfx/device.h"

struct SDL_Window;
union SDL_Event;

namespace framework {

class ApplicationWindow;
class EventTranslator;
class FrameClock;

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Start-up as above, with the switches of run_options.h read from the command line
    // (ReadCommandLine): a bad switch gives E_INVALIDARG, `--help` S_FALSE with nothing
    // made, so that Run returns 0 at once. Any other failure has been reported in a message
    // box; the result is then negative.
    gfx::HRESULT Create(int argc, const char* const* argv);
    gfx::HRESULT Create(const RunOptions& options = {});
    // Frames until the window closes or the frame count of the options is done, then the
    // end sequence. Returns the exit code: 0, or kExitFailedOutput when the screenshot the
    // options asked for could not be written (said in a message box). A screenshot written
    // but empty (no frame drawn, or one colour only) is said on standard error.
    int Run();

    // Driving the loop step by step (tests and tools). Each frame first takes the window's
    // events and the posted messages, like Run.
    void RunFrames(int count);
    // Through MsgProc at once / at the start of the next frame.
    gfx::HRESULT SendMessage(const Message& message);
    void PostMessage(const Message& message);
    // An SDL event as if it came from the window: translated into messages (accelerators
    // applied) and sent.
    void HandleEvent(const SDL_Event& event);
    // The resize sequence for a new client-area size.
    gfx::HRESULT Resize(gfx::UINT width, gfx::UINT height);
    // The new-device sequence with other settings.
    gfx::HRESULT ChangeDevice(const DeviceSettings& settings);
    // The end sequence (Run calls it); runs once.
    void Cleanup();
    bool IsClosing() const { return closing_; }
    // While paused no frame is drawn and the clock stands still; pauses nest.
    void Pause(bool pause);

    // Before Create: where the device comes from (default: OpenGL in the window; with
    // --headless, OpenGL off-screen when a screenshot is asked for, else a recording device
    // in memory).
    void SetDeviceFactory(std::unique_ptr<DeviceFactory> factory);
    void SetMenu(MenuTable menu) { menu_ = std::move(menu); }
    void SetAccelerators(AcceleratorTable accelerators);
    const MenuTable& Menu() const { return menu_; }
    void CheckMenuItem(unsigned command, bool checked) { menuState_.Check(command, checked); }
    bool IsMenuItemChecked(unsigned command) const { return menuState_.IsChecked(command); }

    const DeviceSettings& Settings() const { return settings_; }
    const RunOptions& Options() const { return options_; }
    // The chosen configuration: behaviour and formats ConfirmDevice accepted.
    gfx::DWORD Behavior() const { return behavior_; }
    bool SettingsDialogOpen() const;
    // Asks the user to pick one of `items` in a modal dialog over the window. Nothing when
    // cancelled, and at once when nobody can be asked (no window, an unattended run).
    std::optional<std::size_t> AskChoice(const std::string& title, const std::string& prompt,
                                         const std::vector<std::string>& items, std::size_t selected = 0);
    // Whether AskChoice can reach a person.
    bool CanAsk() const;
    int FramesRun() const { return framesRun_; }

protected:
    virtual gfx::HRESULT OneTimeSceneInit() { return gfx::S_OK; }
    virtual gfx::HRESULT ConfirmDevice(const gfx::Caps* caps, gfx::DWORD behavior, gfx::Format adapterFormat,
                                       gfx::Format backBufferFormat);
    virtual gfx::HRESULT InitDeviceObjects() { return gfx::S_OK; }
    virtual gfx::HRESULT RestoreDeviceObjects() { return gfx::S_OK; }
    virtual gfx::HRESULT FrameMove() { return gfx::S_OK; }
    virtual gfx::HRESULT Render() { return gfx::S_OK; }
    virtual gfx::HRESULT InvalidateDeviceObjects() { return gfx::S_OK; }
    virtual gfx::HRESULT DeleteDeviceObjects() { return gfx::S_OK; }
    virtual gfx::HRESULT FinalCleanup() { return gfx::S_OK; }
    // The framework's own handler; overrides end by calling it.
    virtual gfx::HRESULT MsgProc(SDL_Window* window, const Message& message);

    // The framework's commands, as its handler runs them.
    void ToggleFrameMoving();
    void SingleStep();
    void ToggleFullscreen();
    void OpenSettingsDialog();

    gfx::Device* m_pd3dDevice = nullptr;  // the device; owned by the framework
    SDL_Window* m_hWnd = nullptr;         // the window; null when running without one
    gfx::SurfaceDesc m_d3dsdBackBuffer;   // back-buffer format, width and height
    std::string m_strWindowTitle = "Application";
    std::string m_strFrameStats;   // "%.02f fps (%dx%d), %s%s%s", see frame_stats.h
    std::string m_strDeviceStats;  // the chosen vertex processing, e.g. "hardware vertex processing"
    bool m_bUseDepthBuffer = false;  // set before Create: the back buffer needs a depth buffer
    bool m_bFrameMoving = true;
    bool m_bSingleStep = false;
    float m_fTime = 0.0f;         // seconds of frame-moving time
    float m_fElapsedTime = 0.0f;  // seconds since the previous FrameMove
    float m_fFPS = 0.0f;
    gfx::UINT m_dwCreationWidth = 400;  // client area at creation
    gfx::UINT m_dwCreationHeight = 300;

private:
    gfx::HRESULT StartDevice();
    gfx::HRESULT CreateAndConfirmDevice();
    void ReleaseDeviceObjects();
    void DestroyDevice();
    gfx::HRESULT ResetDevice(gfx::UINT width, gfx::UINT height);
    void Frame();
    void RenderFrame(bool last);
    void UpdateStats();
    void FormatStats();
    void TakeScreenshot();
    void PumpEvents();
    void ProcessPending();

    RunOptions options_;
    DeviceSettings settings_;
    MenuTable menu_;
    MenuState menuState_;
    std::unique_ptr<EventTranslator> translator_;
    std::unique_ptr<DeviceFactory> factory_;
    std::unique_ptr<ApplicationWindow> window_;
    std::unique_ptr<gfx::Device> device_;
    std::unique_ptr<FrameClock> clock_;
    std::deque<Message> posted_;

    gfx::DWORD behavior_ = 0;
    gfx::Format adapterFormat_ = gfx::FMT_X8R8G8B8;
    gfx::Format depthFormat_ = gfx::FMT_UNKNOWN;
    bool created_ = false;  // OneTimeSceneInit ran: FinalCleanup is due at the end
    bool inited_ = false;   // device objects made (InitDeviceObjects succeeded)
    bool restored_ = false; // device objects restored
    bool lost_ = false;
    bool closing_ = false;
    bool cleanedUp_ = false;
    bool screenshotTaken_ = false;
    bool screenshotFailed_ = false;
    int pauseCount_ = 0;
    int framesRun_ = 0;
    int framesDrawn_ = 0;  // frames whose Render ran, which a screenshot can show
    int statsFrames_ = 0;
    double statsStart_ = -1.0;
};

}  // namespace framework
