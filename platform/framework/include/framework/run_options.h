// Switches every program built on the framework understands, so that any of them can run
// unattended (in CI or from a script): a number of frames, a fixed time step, a screenshot
// at the end, a hidden window or no window at all.
#pragma once

#include <string>

namespace framework {

struct RunOptions {
    int frames = -1;          // --frames N: run N frames, then end as if closed; negative: until closed
    double fixedStep = -1.0;  // --fixed-step S: the clock advances S seconds per frame; negative: real time
    std::string screenshot;   // --screenshot FILE.bmp|FILE.png: the client area after the last frame (or at the close)
    bool hidden = false;      // --hidden: the window is never shown
    bool headless = false;    // --headless: no window; a device in memory that draws nothing

    // Unattended: nothing may wait for a person (message boxes only on standard error).
    bool Unattended() const { return frames >= 0 || hidden || headless; }
};

// Reads the switches above from the command line. False with a reason in *error for an
// unknown switch or a bad value.
bool ParseRunOptions(int argc, const char* const* argv, RunOptions* options, std::string* error);

// One line per switch, for a usage message.
const char* RunOptionsUsage();

}  // namespace framework
