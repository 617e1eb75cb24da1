// The host's process-wide state: time, simulation, random source, the statics of dxscene,
// capture inputs, the device in use, and the shared scenes (main, auxiliary, text scenes).
//
// It lives for the whole process (never destroyed), because scenes reach it from their
// constructors and destructors, including scenes destroyed at exit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/device.h"
#include "host/generator.h"
#include "host/presenter.h"
#include "host/simulation.h"

class dxscene;

namespace host::detail {

struct runtime {
    // Host time.
    double time = 0;
    double step = 0;
    std::uint64_t frame = 1;  // frames start at 1, so "drawn in frame 0" means never

    simulation sim;
    generator gen;

    // Statics of dxscene.
    int select = 0, active = 0, project = 0, backdrop = 1, total = 0, cx = 0, cy = 0;
    int width = 800, height = 600;
    std::string drive = "d:";
    std::array<gfx::BaseTexture*, 8> captures{};
    dxscene* master = nullptr;
    dxscene* handler = nullptr;

    gfx::Device* device = nullptr;
    // Counts the devices let go of: a scene made ready in an earlier era is made ready again,
    // even on a device at the same address.
    std::uint64_t device_era = 1;
    video_settings video;

    // Lines the host draws after the shown scene.
    std::string display_text;
    std::string key_echo;     // the last echo seen in dxscene::_key
    double key_echo_time = -1;

    // Shared scenes, made on first use. Made with the global `new`, so they are never on
    // the list of scenes that release_all deletes.
    dxscene* main_scene();
    dxscene* aux_scene();  // null while it is being built (its own _aux)
    enum text_size { ultra, large, small, plain };
    dxscene* text_scene(text_size size);
    dxscene* main_override = nullptr;
    std::array<dxscene*, 4> text_override{};

private:
    std::unique_ptr<dxscene> main_, main_background_, aux_;
    std::array<std::unique_ptr<dxscene>, 4> text_;
    bool building_aux_ = false;
};

runtime& rt();

}  // namespace host::detail
