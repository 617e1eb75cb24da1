// An application that records the hooks the framework calls and the messages it gets,
// running on a recording device in memory with no window.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/application.h"
#include "gfx/recording_device.h"

namespace framework::testing {

// Each hook override appends its name to `log` and returns the result field set for it, so a test
// can check the order of hooks and make chosen hooks fail.
class RecordingApp : public Application {
public:
    RecordingApp() { m_strWindowTitle = "Recording"; }

    // Creates headless, on a recording device; `fixedStep` seconds per frame.
    gfx::HRESULT Start(double fixedStep = 0.02, RunOptions options = {}) {
        // These two settings override whatever the caller passed in `options`, so Start never
        // opens a window and time advances by `fixedStep` per frame.
        options.headless = true;
        options.fixedStep = fixedStep;
        // Each device the factory makes is counted, then handed to `onDevice`, when it is set, as
        // a RecordingDevice.
        SetDeviceFactory(MakeRecordingDeviceFactory([this](gfx::Device& d) {
            ++devicesMade;
            if (onDevice) onDevice(static_cast<gfx::RecordingDevice&>(d));
        }));
        return Create(options);
    }

    // Dereferences the framework's device pointer without a check; call it only while HasDevice is
    // true.
    gfx::RecordingDevice& Device() { return *static_cast<gfx::RecordingDevice*>(m_pd3dDevice); }
    bool HasDevice() const { return m_pd3dDevice != nullptr; }
    // Hands back the log and leaves it empty, so the next call sees only hooks called since.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
    size_t Count(const std::string& hook) const { return static_cast<size_t>(std::count(log.begin(), log.end(), hook)); }

    // Results the hooks give; the confirmation refuses what `refuse` says.
    gfx::HRESULT initResult = gfx::S_OK, restoreResult = gfx::S_OK, frameMoveResult = gfx::S_OK;
    // When `refuse` is unset, every ConfirmDevice succeeds; when it returns true for a pair, that
    // pair gets E_FAIL.
    std::function<bool(gfx::DWORD behavior, gfx::Format backBuffer)> refuse;
    std::function<void(gfx::RecordingDevice&)> onDevice;
    std::vector<std::string> log;
    std::vector<Message> messages;
    // Every behaviour and back-buffer format ConfirmDevice was asked about, in call order, refused
    // ones included.
    std::vector<std::pair<gfx::DWORD, gfx::Format>> offered;
    int devicesMade = 0;

    // The framework's members, for checks.
    using Application::m_bFrameMoving;
    using Application::m_bSingleStep;
    using Application::m_bUseDepthBuffer;
    using Application::m_d3dsdBackBuffer;
    using Application::m_fElapsedTime;
    using Application::m_fTime;
    using Application::m_hWnd;
    using Application::m_strDeviceStats;
    using Application::m_strFrameStats;

protected:
    gfx::HRESULT OneTimeSceneInit() override { return Log("OneTimeSceneInit"); }
    gfx::HRESULT ConfirmDevice(const gfx::Caps*, gfx::DWORD behavior, gfx::Format, gfx::Format backBuffer) override {
        log.push_back("ConfirmDevice");
        offered.emplace_back(behavior, backBuffer);
        // `&&` binds tighter than `?:`, so `refuse` is called only when it is set.
        return refuse && refuse(behavior, backBuffer) ? gfx::E_FAIL : gfx::S_OK;
    }
    gfx::HRESULT InitDeviceObjects() override { return Log("InitDeviceObjects", initResult); }
    gfx::HRESULT RestoreDeviceObjects() override { return Log("RestoreDeviceObjects", restoreResult); }
    gfx::HRESULT FrameMove() override { return Log("FrameMove", frameMoveResult); }
    gfx::HRESULT Render() override {
        // A frame as an application draws one: clear, begin, end.
        m_pd3dDevice->Clear(gfx::CLEAR_TARGET, 0xFF336699, 1.0f, 0);
        m_pd3dDevice->BeginScene();
        m_pd3dDevice->EndScene();
        return Log("Render");
    }
    gfx::HRESULT InvalidateDeviceObjects() override { return Log("InvalidateDeviceObjects"); }
    gfx::HRESULT DeleteDeviceObjects() override { return Log("DeleteDeviceObjects"); }
    gfx::HRESULT FinalCleanup() override { return Log("FinalCleanup"); }
    gfx::HRESULT MsgProc(SDL_Window* window, const Message& message) override {
        // The message is recorded before the framework handles it, so commands the framework acts
        // on, such as Enter, still show here.
        messages.push_back(message);
        return Application::MsgProc(window, message);
    }

private:
    // Appends `hook` to the log and passes `result` through, S_OK unless given.
    gfx::HRESULT Log(const char* hook, gfx::HRESULT result = gfx::S_OK) {
        log.emplace_back(hook);
        return result;
    }
};

}  // namespace framework::testing
