// plink's command line: the framework's switches (run_options.h) and plink's own for
// recording a clip without a window:
//
//   plink --record clip.avi --frames 300 [--fixed-step 0.03] [--encoder mpeg4] [--headless]
//
// renders the frames at a fixed simulation step (the clip never depends on wall time),
// records every one of them, and writes the movie whole or not at all.
#pragma once

#include <optional>
#include <string>

#include "framework/run_options.h"
#include "media/clip_switches.h"

namespace plink {

// After ReadPlinkCommandLine the encoder is never empty.
using ClipOptions = media::ClipOptions;

struct PlinkOptions {
    framework::RunOptions run;
    std::optional<ClipOptions> clip;  // with --record
};

// The usage printed by --help.
std::string PlinkUsage();

// Reads the switches; false with a one-line reason naming the switch on a bad one. With
// --record, --frames is needed, a fixed step defaults to one movie frame's time, and the
// window is hidden unless --headless asks for none. The encoder is not checked here.
bool ParsePlinkOptions(int argc, const char* const* argv, PlinkOptions* options, std::string* error);

// As the framework's ReadCommandLine, with plink's switches: a bad switch or an encoder that
// is not there is one line on standard error and exit code 2, --help prints the usage and
// ends with 0. Nothing when the program is to run with *options (the clip's encoder named).
std::optional<int> ReadPlinkCommandLine(int argc, const char* const* argv, PlinkOptions* options);

}  // namespace plink
