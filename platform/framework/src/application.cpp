/*
 * Runs an application through its life: Create picks a device factory (GL with a window, offscreen
 * when a headless run wants a screenshot, recording otherwise), opens the window, calls
 * OneTimeSceneInit, then StartDevice, which creates the device, lets ConfirmDevice pick a
 * back-buffer format and vertex processing, and runs InitDeviceObjects and RestoreDeviceObjects.
 * Each pass of Run or RunFrames pumps SDL events through the window and translator into MsgProc,
 * handles queued menu commands, resizes, chosen settings and posted messages, then draws one
 * Frame. The flags inited_ and restored_ record which hooks have succeeded, so that
 * ReleaseDeviceObjects and Cleanup undo only those, each once. A lost device is reset at the start
 * of the next frame.
 */
#include "framework/application.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "application_window.h"
#include "event_translator.h"
#include "frame_clock.h"
#include "framework/frame_stats.h"
#include "framework/grab.h"
#include "framework/message_box.h"
#include "offscreen_device_factory.h"
#include "logging/log.h"

namespace framework {

namespace {

// The HRESULT as "0x" and eight upper-case hex digits, e.g. 5 gives "0x00000005"; the ten
// characters and the terminator fit in the buffer.
std::string HexCode(gfx::HRESULT hr) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
    return buffer;
}

// The one colour every pixel of the picture has, if it has one.
std::optional<std::uint32_t> UniformColor(const Image& image) {
    // An image with no pixels has no colour, so it never triggers the uniform-colour warning.
    if (image.pixels.empty()) return std::nullopt;
    const std::uint32_t first = image.pixels.front();
    for (const std::uint32_t p : image.pixels)
        if (p != first) return std::nullopt;
    return first;
}

// Any value that is neither hardware nor mixed is reported as software processing.
const char* BehaviorName(gfx::DWORD behavior) {
    switch (behavior) {
    case BEHAVIOR_HARDWARE_VERTEXPROCESSING: return "hardware vertex processing";
    case BEHAVIOR_MIXED_VERTEXPROCESSING: return "mixed vertex processing";
    default: return "software vertex processing";
    }
}

}  // namespace

// A clock exists from construction so Pause and ToggleFrameMoving work before Create; Create
// replaces it once set-up is done.
Application::Application() : translator_(std::make_unique<EventTranslator>()), clock_(std::make_unique<FrameClock>()) {}

Application::~Application() {
    // The hooks cannot run any more (the derived part is gone): only the device and the
    // window are let go, in that order.
    DestroyDevice();
    // The window goes after the device because DestroyDevice detaches the device through it.
    window_.reset();
}

void Application::SetDeviceFactory(std::unique_ptr<DeviceFactory> factory) { factory_ = std::move(factory); }

void Application::SetAccelerators(AcceleratorTable accelerators) { translator_->SetAccelerators(std::move(accelerators)); }

bool Application::SettingsDialogOpen() const { return window_ && window_->SettingsOpen(); }

// Questions need a window to show them in and a run that is not unattended.
bool Application::CanAsk() const { return window_ && !options_.Unattended(); }

std::optional<std::size_t> Application::AskChoice(const std::string& title, const std::string& prompt,
                                                  const std::vector<std::string>& items, std::size_t selected) {
    // When no question can be asked, the caller gets nothing, just as for a cancelled dialog.
    if (!CanAsk()) return std::nullopt;
    return window_->Choose(title, prompt, items, selected);
}

// A returned code means the command line ends the run: 0 gives S_FALSE, any other code
// E_INVALIDARG; no code means the options are complete.
gfx::HRESULT Application::Create(int argc, const char* const* argv) {
    RunOptions options;
    if (const std::optional<int> exitCode = ReadCommandLine(argc, argv, &options))
        return *exitCode == 0 ? gfx::S_FALSE : gfx::E_INVALIDARG;
    return Create(options);
}

gfx::HRESULT Application::Create(const RunOptions& options) {
    options_ = options;
    // An unattended run shows no message boxes.
    EnableMessageBoxes(!options.Unattended());
    settings_.width = m_dwCreationWidth;
    settings_.height = m_dwCreationHeight;
    // A factory given through SetDeviceFactory before Create is kept.
    if (!factory_) {
        // Without a window nothing needs drawing, unless a screenshot is to show the frame.
        if (!options.headless)
            factory_ = MakeGlDeviceFactory();
        else if (!options.screenshot.empty())
            factory_ = MakeOffscreenDeviceFactory();
        else
            factory_ = MakeRecordingDeviceFactory();
    }

    if (!options.headless) {
        std::string error;
        // Rows for the menu bar are reserved only when a menu has been set.
        window_ = ApplicationWindow::Create(m_strWindowTitle, settings_.width, settings_.height, options.hidden, !menu_.empty(), &error);
        if (!window_) {
            MessageBox("Could not create the window: " + error, m_strWindowTitle);
            return gfx::E_FAIL;
        }
        m_hWnd = window_->Handle();
        translator_->SetTopMargin(window_->TopMargin());
    }

    // If this fails, created_ stays false, so FinalCleanup is never called for a scene that never
    // initialised.
    if (const gfx::HRESULT hr = OneTimeSceneInit(); gfx::Failed(hr)) {
        MessageBox("The application could not initialise (" + HexCode(hr) + ").", m_strWindowTitle);
        window_.reset();
        m_hWnd = nullptr;
        return hr;
    }
    // From here on, Cleanup owes the application a FinalCleanup.
    created_ = true;

    // Cleanup undoes whatever StartDevice got through, guided by inited_ and restored_, then calls
    // FinalCleanup.
    if (const gfx::HRESULT hr = StartDevice(); gfx::Failed(hr)) {
        Cleanup();
        return hr;
    }
    // Time starts with the first frame, not with the set-up.
    clock_ = std::make_unique<FrameClock>(options.fixedStep);
    // A run that starts with frame moving off starts with the clock stopped.
    if (!m_bFrameMoving) clock_->Stop();
    return gfx::S_OK;
}

gfx::HRESULT Application::CreateAndConfirmDevice() {
    std::string error;
    // In a headless run m_hWnd is still null here.
    device_ = factory_->Create(m_hWnd, settings_, &error);
    if (!device_) {
        MessageBox("Could not create the device: " + (error.empty() ? std::string("unknown reason") : error), m_strWindowTitle);
        return gfx::E_FAIL;
    }
    m_pd3dDevice = device_.get();

    gfx::Caps caps;
    m_pd3dDevice->GetDeviceCaps(&caps);
    // Formats are tried in this order, and within each format hardware, mixed, then software; the
    // first pair ConfirmDevice accepts wins, so the default ConfirmDevice gets X8R8G8B8 with
    // hardware processing.
    static constexpr gfx::Format kBackBufferFormats[] = {gfx::FMT_X8R8G8B8, gfx::FMT_A8R8G8B8};
    static constexpr gfx::DWORD kBehaviors[] = {BEHAVIOR_HARDWARE_VERTEXPROCESSING, BEHAVIOR_MIXED_VERTEXPROCESSING,
                                                BEHAVIOR_SOFTWARE_VERTEXPROCESSING};
    bool accepted = false;
    for (gfx::Format format : kBackBufferFormats) {
        for (gfx::DWORD behavior : kBehaviors) {
            if (gfx::Succeeded(ConfirmDevice(&caps, behavior, adapterFormat_, format))) {
                behavior_ = behavior;
                m_d3dsdBackBuffer.format = format;
                accepted = true;
                break;
            }
        }
        if (accepted) break;
    }
    if (!accepted) {
        // The refused device is destroyed so no unconfigured device remains.
        DestroyDevice();
        MessageBox("No device configuration is usable: the application refused every one offered.", m_strWindowTitle);
        return gfx::E_FAIL;
    }

    m_d3dsdBackBuffer.usage = gfx::USAGE_RENDERTARGET;
    m_d3dsdBackBuffer.pool = gfx::POOL_DEFAULT;
    m_d3dsdBackBuffer.width = settings_.width;
    m_d3dsdBackBuffer.height = settings_.height;
    // D24S8 only when the application asked for a depth buffer; otherwise the format is unknown.
    depthFormat_ = m_bUseDepthBuffer ? gfx::FMT_D24S8 : gfx::FMT_UNKNOWN;
    m_strDeviceStats = BehaviorName(behavior_);
    // The window keeps pointers to menu_ and menuState_; the destructor drops the window before
    // these members go.
    if (window_) window_->AttachDevice(m_pd3dDevice, &menu_, &menuState_);
    // Statistics start again with the new device.
    statsFrames_ = 0;
    // A negative start tells UpdateStats to start a new measuring window at the next drawn frame.
    statsStart_ = -1.0;
    m_fFPS = 0;
    FormatStats();
    return gfx::S_OK;
}

gfx::HRESULT Application::StartDevice() {
    if (const gfx::HRESULT hr = CreateAndConfirmDevice(); gfx::Failed(hr)) return hr;

    // On failure DeleteDeviceObjects is called here because inited_ is still false and
    // ReleaseDeviceObjects would skip it.
    if (const gfx::HRESULT hr = InitDeviceObjects(); gfx::Failed(hr)) {
        DeleteDeviceObjects();
        MessageBox("InitDeviceObjects failed (" + HexCode(hr) + ").", m_strWindowTitle);
        return hr;
    }
    // Each flag is set only after its hook succeeded.
    inited_ = true;
    // After a failed restore inited_ stays true, so a later Cleanup still calls
    // DeleteDeviceObjects.
    if (const gfx::HRESULT hr = RestoreDeviceObjects(); gfx::Failed(hr)) {
        InvalidateDeviceObjects();
        MessageBox("RestoreDeviceObjects failed (" + HexCode(hr) + ").", m_strWindowTitle);
        return hr;
    }
    restored_ = true;
    return gfx::S_OK;
}

// Invalidate before delete, the reverse of set-up; each flag is cleared before its hook runs, so a
// second call does nothing.
void Application::ReleaseDeviceObjects() {
    if (restored_) {
        restored_ = false;
        InvalidateDeviceObjects();
    }
    if (inited_) {
        inited_ = false;
        DeleteDeviceObjects();
    }
}

void Application::DestroyDevice() {
    // The window drops its overlay and the GL objects of the menu drawing while the device still
    // exists.
    if (window_) window_->DetachDevice();
    device_.reset();
    m_pd3dDevice = nullptr;
}

// If the factory cannot reset, restored_ stays false and lost_ is unchanged, so a lost device is
// tried again next frame; a failed restore ends the run.
gfx::HRESULT Application::ResetDevice(gfx::UINT width, gfx::UINT height) {
    if (restored_) {
        restored_ = false;
        InvalidateDeviceObjects();
    }
    if (const gfx::HRESULT hr = factory_->Reset(*device_, width, height); gfx::Failed(hr)) return hr;
    lost_ = false;
    // Both the settings and the back-buffer description take the new size, which Resize compares
    // with later.
    settings_.width = m_d3dsdBackBuffer.width = width;
    settings_.height = m_d3dsdBackBuffer.height = height;
    if (const gfx::HRESULT hr = RestoreDeviceObjects(); gfx::Failed(hr)) {
        InvalidateDeviceObjects();
        MessageBox("RestoreDeviceObjects failed (" + HexCode(hr) + ") after the device was reset.", m_strWindowTitle);
        closing_ = true;
        return hr;
    }
    restored_ = true;
    return gfx::S_OK;
}

gfx::HRESULT Application::Resize(gfx::UINT width, gfx::UINT height) {
    // Zero sizes, as a minimised window reports, and a missing device are ignored.
    if (!device_ || width == 0 || height == 0) return gfx::S_FALSE;
    // An unchanged size still resets the device when it is not restored, which retries a restore
    // that failed.
    if (width == m_d3dsdBackBuffer.width && height == m_d3dsdBackBuffer.height && restored_) return gfx::S_FALSE;
    const gfx::HRESULT hr = ResetDevice(width, height);
    // ResetDevice may already have shown a message and set closing_; this reports only a failure
    // it did not.
    if (gfx::Failed(hr) && !closing_) {
        MessageBox("Could not reset the device for " + std::to_string(width) + " x " + std::to_string(height) + " (" +
                       HexCode(hr) + ").",
                   m_strWindowTitle);
        closing_ = true;
    }
    return hr;
}

// The device is rebuilt from nothing; with a window the settings become what the window actually
// got, e.g. the full-screen client size.
gfx::HRESULT Application::ChangeDevice(const DeviceSettings& settings) {
    if (!device_) return gfx::E_FAIL;
    ReleaseDeviceObjects();
    DestroyDevice();
    settings_ = window_ ? window_->Apply(settings) : settings;
    lost_ = false;
    const gfx::HRESULT hr = StartDevice();
    if (gfx::Failed(hr)) closing_ = true;  // the reason has been shown; there is no device to go on with
    return hr;
}

// A second call does nothing; closing_ stops Run and RunFrames.
void Application::Cleanup() {
    if (cleanedUp_) return;
    cleanedUp_ = true;
    closing_ = true;
    ReleaseDeviceObjects();
    DestroyDevice();
    // FinalCleanup pairs only with a successful OneTimeSceneInit.
    if (created_) FinalCleanup();
    window_.reset();
    m_hWnd = nullptr;
}

// Pauses nest: two Pause(true) need two Pause(false), and extra Pause(false) calls stay at zero;
// the clock stops on 0 to 1 and restarts on 1 to 0 only while frame moving is on.
void Application::Pause(bool pause) {
    const bool wasPaused = pauseCount_ > 0;
    pauseCount_ = pause ? pauseCount_ + 1 : std::max(pauseCount_ - 1, 0);
    const bool paused = pauseCount_ > 0;
    if (paused && !wasPaused) clock_->Stop();
    if (!paused && wasPaused && m_bFrameMoving) clock_->Start();
}

// The default accepts every configuration offered.
gfx::HRESULT Application::ConfirmDevice(const gfx::Caps*, gfx::DWORD, gfx::Format, gfx::Format) { return gfx::S_OK; }

// SendMessage handles the message at once; PostMessage only queues it for ProcessPending.
gfx::HRESULT Application::SendMessage(const Message& message) { return MsgProc(m_hWnd, message); }

void Application::PostMessage(const Message& message) { posted_.push_back(message); }

void Application::HandleEvent(const SDL_Event& event) {
    // The window keeps events used by the menu bar or a dialog.
    if (window_ && !window_->ProcessEvent(event)) return;
    for (const Message& m : translator_->Translate(event)) {
        // Once the run is closing, further Close messages are dropped.
        if (m.type == MessageType::Close && closing_) continue;
        SendMessage(m);
    }
}

gfx::HRESULT Application::MsgProc(SDL_Window*, const Message& message) {
    switch (message.type) {
    case MessageType::Command:
        switch (message.command) {
        case CMD_GO_STOP: ToggleFrameMoving(); break;
        case CMD_SINGLE_STEP: SingleStep(); break;
        case CMD_CHANGE_DEVICE: OpenSettingsDialog(); break;
        case CMD_TOGGLE_FULLSCREEN: ToggleFullscreen(); break;
        // Exit goes through the queue, so it takes effect in ProcessPending rather than inside the
        // current handler.
        case CMD_EXIT: PostMessage(Message::Close()); break;
        default: break;
        }
        break;
    case MessageType::Close: closing_ = true; break;
    default: break;
    }
    return gfx::S_OK;
}

void Application::ToggleFrameMoving() {
    m_bFrameMoving = !m_bFrameMoving;
    // The clock runs only when frame moving is on and nothing holds a pause.
    if (m_bFrameMoving && pauseCount_ == 0)
        clock_->Start();
    else
        clock_->Stop();
}

// The clock is advanced by one step while stopped; m_bSingleStep makes the next RenderFrame call
// FrameMove once with that step as its elapsed time.
void Application::SingleStep() {
    m_bFrameMoving = false;
    clock_->Stop();
    clock_->Advance(clock_->StepLength());
    m_bSingleStep = true;
}

void Application::ToggleFullscreen() {
    settings_.windowed = !settings_.windowed;
    // Without a window only the setting changes.
    if (window_) window_->SetFullscreen(!settings_.windowed);
}

void Application::OpenSettingsDialog() {
    if (window_) window_->OpenSettings(settings_, factory_->MultisampleChoices());
}

void Application::PumpEvents() {
    // A headless run has no events to poll.
    if (!window_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

// Order: menu commands, then a resize, then new settings, then posted messages; settings chosen
// while closing are dropped.
void Application::ProcessPending() {
    if (window_) {
        for (unsigned command : window_->TakeCommands()) SendMessage(Message::Command(command));
        gfx::UINT w = 0, h = 0;
        if (window_->TakeResize(&w, &h)) Resize(w, h);
        if (auto settings = window_->TakeSettings(); settings && !closing_) ChangeDevice(*settings);
    }
    while (!posted_.empty()) {
        // The message is copied and popped before it is sent, since its handler may post more,
        // which this loop also handles.
        const Message m = posted_.front();
        posted_.pop_front();
        if (m.type == MessageType::Close && closing_) continue;
        SendMessage(m);
    }
}

void Application::RunFrames(int count) {
    // Runs at most count frames, fewer if one of them closes the run.
    for (int i = 0; i < count && !closing_; ++i) {
        PumpEvents();
        ProcessPending();
        if (closing_) break;
        Frame();
    }
}

int Application::Run() {
    while (!closing_ && device_) {
        // A negative frame count means no limit.
        if (options_.frames >= 0 && framesRun_ >= options_.frames) break;
        PumpEvents();
        ProcessPending();
        if (closing_) break;
        // With a frame count set, an idle run still calls Frame, which counts the frame though
        // nothing is drawn, so the run ends on time.
        const bool idle = pauseCount_ > 0 || (window_ && window_->Minimized());
        if (idle && options_.frames < 0) {
            // Waits up to 100 ms for any event instead of spinning.
            SDL_WaitEventTimeout(nullptr, 100);  // nothing to draw: wait for the window
            continue;
        }
        Frame();
    }
    // A run without a frame count that was asked for a screenshot takes it at the close.
    if (!options_.screenshot.empty() && !screenshotTaken_ && device_ && restored_) TakeScreenshot();
    Cleanup();
    // A failed screenshot gives its own exit code; anything else exits with 0.
    return screenshotFailed_ ? kExitFailedOutput : 0;
}

void Application::Frame() {
    if (!device_ || closing_) return;
    ++framesRun_;
    // With frames = 3, the third call is the last.
    const bool last = options_.frames >= 0 && framesRun_ >= options_.frames;
    RenderFrame(last);
    if (last) {
        // When RenderFrame drew nothing on the last frame (paused, lost, failed), the screenshot
        // is taken from whatever the back buffer holds.
        if (!options_.screenshot.empty() && !screenshotTaken_) TakeScreenshot();
        closing_ = true;
    }
}

void Application::RenderFrame(bool last) {
    if (pauseCount_ > 0 || (window_ && window_->Minimized())) return;
    if (lost_) {
        // Nothing is drawn until the device can be reset.
        if (gfx::Failed(ResetDevice(m_d3dsdBackBuffer.width, m_d3dsdBackBuffer.height))) return;
    }
    // A device whose objects are not restored draws nothing.
    if (!restored_) return;

    const double passed = clock_->Tick();
    if (m_bFrameMoving && passed <= 0.0) return;  // no time has passed: nothing can have moved

    // A single step runs FrameMove even with frame moving off.
    if (m_bFrameMoving || m_bSingleStep) {
        m_fTime = static_cast<float>(clock_->AppTime());
        m_fElapsedTime = static_cast<float>(m_bFrameMoving ? passed : clock_->StepLength());
        m_bSingleStep = false;
        if (const gfx::HRESULT hr = FrameMove(); gfx::Failed(hr)) {
            MessageBox("FrameMove failed (" + HexCode(hr) + ").", m_strWindowTitle);
            // Closing goes through the queue, so the frame ends normally first.
            PostMessage(Message::Close());
            return;
        }
    }
    if (const gfx::HRESULT hr = Render(); gfx::Failed(hr)) {
        MessageBox("Render failed (" + HexCode(hr) + ").", m_strWindowTitle);
        PostMessage(Message::Close());
        return;
    }
    // Counts only frames Render completed; TakeScreenshot warns when this is 0.
    ++framesDrawn_;
    UpdateStats();
    // What the client area shows, taken before the device presents it.
    if (last && !options_.screenshot.empty()) TakeScreenshot();
    // A lost device is noted here and reset at the start of the next frame.
    if (m_pd3dDevice->Present() == gfx::ERR_DEVICELOST) lost_ = true;
}

void Application::UpdateStats() {
    const double now = clock_->WallTime();
    // The first frame after a start spans one step of a fixed clock; of a real one, nothing yet.
    if (statsStart_ < 0) statsStart_ = now - (options_.fixedStep >= 0 ? options_.fixedStep : 0.0);
    ++statsFrames_;
    const double span = now - statsStart_;
    if (span > 0) {
        m_fFPS = static_cast<float>(statsFrames_ / span);
        // After a second or more the measuring window starts again from this frame.
        if (span >= 1.0) {
            statsStart_ = now;
            statsFrames_ = 0;
        }
    }
    FormatStats();
}

void Application::FormatStats() {
    FrameStatsInput in;
    in.fps = m_fFPS;
    in.width = m_d3dsdBackBuffer.width;
    in.height = m_d3dsdBackBuffer.height;
    in.backBufferFormat = m_d3dsdBackBuffer.format;
    in.adapterFormat = adapterFormat_;
    in.depthFormat = depthFormat_;
    in.multisample = settings_.multisample;
    m_strFrameStats = FormatFrameStats(in);
}

void Application::TakeScreenshot() {
    // Marked as taken before anything can fail, so a failed screenshot is not tried again.
    screenshotTaken_ = true;
    const std::string& path = options_.screenshot;
    Image image;
    if (const gfx::HRESULT hr = GrabBackBuffer(m_pd3dDevice, m_d3dsdBackBuffer.width, m_d3dsdBackBuffer.height, &image);
        gfx::Failed(hr)) {
        screenshotFailed_ = true;
        MessageBox("Could not read the back buffer for the screenshot " + path + " (" + HexCode(hr) + ").", m_strWindowTitle);
        return;
    }
    std::string error;
    // errno is cleared so a stale value is not reported; if the write leaves it at 0, the error
    // text from WriteImageFile is used.
    errno = 0;
    if (!WriteImageFile(path, image, &error)) {
        const int reason = errno;
        screenshotFailed_ = true;
        MessageBox("Could not write the screenshot " + path + (reason ? ": " + std::string(std::strerror(reason)) : " (" + error + ")") + ".",
                   m_strWindowTitle);
        return;
    }
    // Written, but a picture of nothing is worth a word: it is what a run that drew no
    // frame, or a scene that drew nothing over the clear, leaves.
    if (framesDrawn_ == 0)
        logging::Warning("", "The screenshot " + path + " is empty: no frame was drawn before it was taken.");
    else if (const auto uniform = UniformColor(image))
        logging::Warning("", logging::Format("The screenshot %s is empty: every pixel is 0x%08X.", path.c_str(),
                                             static_cast<unsigned>(*uniform)));
}

}  // namespace framework
