/*
 * Connects the framework's application hooks to the host presenter. Device creation and
 * restoration attach the presenter at the back buffer's size, FrameMove advances host time and
 * delivers the scripted inputs now due, Render draws a frame and hands it to the clip recorder,
 * and cleanup detaches the device and releases the scenes. Scripted inputs and window inputs reach
 * the presenter through the same input call.
 */
#include "player_app.h"

#include <algorithm>

#include "framework/commands.h"
#include "framework/virtual_keys.h"
#include "host/dxscene.h"
#include "input_map.h"

namespace tavo {

player_app::player_app(const player_options& options) : inputs_(options.inputs) {
    m_strWindowTitle = "tavo - " + options.scene;
    m_dwCreationWidth = options.width;
    m_dwCreationHeight = options.height;
    m_bUseDepthBuffer = true;
    SetAccelerators({{framework::vk::Escape, 0, framework::CMD_EXIT}});
    // A stable sort keeps the command-line order of inputs given the same time; FrameMove relies
    // on the sorted order to stop at the first input not yet due.
    std::stable_sort(inputs_.begin(), inputs_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

player_app::~player_app() = default;

gfx::HRESULT player_app::InitDeviceObjects() {
    presenter_.attach(m_pd3dDevice, m_d3dsdBackBuffer.width, m_d3dsdBackBuffer.height);
    // The scene is shown only here; a restored device is just reattached and keeps it.
    presenter_.show(scene_);
    return gfx::S_OK;
}

gfx::HRESULT player_app::RestoreDeviceObjects() {
    presenter_.attach(m_pd3dDevice, m_d3dsdBackBuffer.width, m_d3dsdBackBuffer.height);
    return gfx::S_OK;
}

gfx::HRESULT player_app::FrameMove() {
    presenter_.advance(m_fElapsedTime);
    // Inputs due by now, in order, as if typed.
    const double now = presenter_.time() + 1e-9;
    size_t due = 0;
    while (due < inputs_.size() && inputs_[due].time <= now) {
        presenter_.input(inputs_[due].device.c_str(), inputs_[due].value.c_str());
        ++due;
    }
    // Delivered inputs are dropped so that each one is sent exactly once.
    inputs_.erase(inputs_.begin(), inputs_.begin() + static_cast<std::ptrdiff_t>(due));
    return gfx::S_OK;
}

gfx::HRESULT player_app::Render() {
    // A scene's failure is said once by the presenter; the show goes on.
    presenter_.frame();
    if (recorder_ && !recorder_->add_frame(*m_pd3dDevice, m_d3dsdBackBuffer.width, m_d3dsdBackBuffer.height))
        PostMessage(framework::Message::Close());
    return gfx::S_OK;
}

gfx::HRESULT player_app::DeleteDeviceObjects() {
    presenter_.detach();
    return gfx::S_OK;
}

gfx::HRESULT player_app::FinalCleanup() {
    // The presenter lets go of its scene before every scene is released.
    presenter_.show(nullptr);
    dvscene::release_all();
    return gfx::S_OK;
}

gfx::HRESULT player_app::MsgProc(SDL_Window* window, const framework::Message& message) {
    // The message still goes on to the base class, so the Esc accelerator and the rest of its
    // handling keep working.
    if (const auto input = input_for(message)) presenter_.input(input->device, input->value);
    return Application::MsgProc(window, message);
}

}  // namespace tavo
