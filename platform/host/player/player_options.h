// The tavo player's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/run_options.h"
#include "media/clip_switches.h"

namespace tavo {

struct plugin_request {
    std::string library;  // a path, or a name such as "tavo-text" looked for beside the build
    std::string entry;    // empty: chosen by the name ("text": load_text, "menu": load_menu)
};

struct scheduled_input {
    double time = 0;  // host seconds
    std::string device;
    std::string value;
};

struct player_options {
    std::string root;                     // empty: the data root the build lays out
    std::vector<plugin_request> plugins;  // empty: the default list
    std::string scene = "menu/tavo";     // a registered name, then slots (scene_path.h)
    std::vector<scheduled_input> inputs;
    framework::RunOptions run;            // --frames, --step, --screenshot, --hidden, --headless, --help
    std::optional<media::ClipOptions> clip;  // --record FILE [--encoder NAME]
    unsigned width = 800, height = 600;
    std::string camera = "/dev/video0";   // "none": no camera
    std::string video_file;
    bool seeded = false;
    unsigned seed = 0;
    bool list_scenes = false;  // print the registered names after loading the plug-ins, and end
};

// The framework's run switches (command_line.h), "--step" for "--fixed-step", and the player's
// own above. False with a reason in *error for an unknown switch or a bad value.
bool parse_player_options(int argc, const char* const* argv, player_options* options, std::string* error);

// Reads "T:DEVICE:VALUE"; false for anything else.
bool parse_scheduled_input(const std::string& text, scheduled_input* input);

const char* player_usage();

}  // namespace tavo
