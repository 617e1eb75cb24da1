// Switches every program built on the framework understands, so that any of them can run
// unattended (in CI or from a script): a number of frames, a fixed time step, a screenshot
// at the end, a hidden window or no window at all.
#pragma once

#include <optional>
#include <string>

#include "logging/log.h"

namespace framework {

struct RunOptions {
    int frames = -1;          // --frames N: run N frames, then end as if closed; negative: until closed
    double fixedStep = -1.0;  // --fixed-step S: the clock advances S seconds per frame; negative: real time
    std::string screenshot;   // --screenshot FILE.bmp|FILE.png: the client area after the last frame (or at the close)
    bool hidden = false;      // --hidden: the window is never shown
    bool headless = false;    // --headless: no window; drawn off-screen for a screenshot, else not at all
    bool help = false;        // --help, -h: the usage is wanted, not a run
    bool quiet = false;       // --quiet: only errors and warnings on standard error
    bool debug = false;       // --debug: debugging lines too (over --quiet)

    // Unattended: nothing may wait for a person (message boxes only on standard error).
    bool Unattended() const { return frames >= 0 || hidden || headless; }
    // The lines the logger shows for --quiet and --debug.
    logging::Level Shown() const { return debug ? logging::Level::debug : quiet ? logging::Level::warning : logging::Level::info; }
};

// Exit codes of the programs built on the framework.
inline constexpr int kExitBadCommandLine = 2;  // a switch was unknown, lacked its value or had a bad one
inline constexpr int kExitFailedOutput = 1;    // an output the switches asked for could not be written

// Reads the switches above from the command line, and nothing else (a program with switches of
// its own adds them to a CommandLine, command_line.h). False with a reason in *error (one line
// naming the switch) for an unknown switch or a bad value; *options is then left as it was.
bool ParseRunOptions(int argc, const char* const* argv, RunOptions* options, std::string* error);

// One line per switch, for a usage message.
const char* RunOptionsUsage();

// A program's entry reads its command line with this before making its application: the
// logger takes the program's name and its choice of lines, a bad switch is said in one line
// on standard error ("plink: unknown argument ..."), `--help` prints the usage on standard
// output. Returns the code to end the program with in those cases (kExitBadCommandLine, 0),
// or nothing when the program is to run with *options.
std::optional<int> ReadCommandLine(int argc, const char* const* argv, RunOptions* options);

}  // namespace framework
