// The player's window: the framework's application whose hooks drive the host's presenter.
#pragma once

#include <vector>

#include "framework/application.h"
#include "clip_recorder.h"
#include "host/presenter.h"
#include "player_options.h"

class dxscene;

namespace tavo {

class player_app : public framework::Application {
public:
    explicit player_app(const player_options& options);
    ~player_app() override;

    // The scene to show; set before Create.
    void set_scene(dxscene* scene) { scene_ = scene; }
    host::presenter& presenter() { return presenter_; }
    // Every frame drawn from now on goes into the clip (null: none); a clip that cannot
    // take one ends the run.
    void record(clip_recorder* recorder) { recorder_ = recorder; }

protected:
    gfx::HRESULT InitDeviceObjects() override;
    gfx::HRESULT RestoreDeviceObjects() override;
    gfx::HRESULT FrameMove() override;
    gfx::HRESULT Render() override;
    gfx::HRESULT DeleteDeviceObjects() override;
    gfx::HRESULT FinalCleanup() override;
    gfx::HRESULT MsgProc(SDL_Window* window, const framework::Message& message) override;

private:
    host::presenter presenter_;
    dxscene* scene_ = nullptr;
    std::vector<scheduled_input> inputs_;  // in time order; delivered ones removed
    clip_recorder* recorder_ = nullptr;
};

}  // namespace tavo
