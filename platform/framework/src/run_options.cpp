/*
 * Parses the run switches and sets up logging from them. ReadCommandLine returns an exit code when
 * the program should end at once (bad switches or --help), and no value when the run goes on.
 */
#include "framework/run_options.h"

#include <cstdio>

#include "framework/command_line.h"

namespace framework {

const char* RunOptionsUsage() {
    return "  --frames N           run N frames, then end\n"
           "  --fixed-step S       advance the clock S seconds per frame\n"
           "  --screenshot FILE    write the client area after the last frame (.png or .bmp)\n"
           "  --hidden             never show the window\n"
           "  --headless           no window; draw off-screen for --screenshot, else nothing\n"
           "  --quiet              only errors and warnings on standard error\n"
           "  --debug              debugging lines on standard error too\n"
           "  --help               this text\n";
}

bool ParseRunOptions(int argc, const char* const* argv, RunOptions* options, std::string* error) {
    RunOptions read;
    // Reads into a local copy, so options stay unchanged when parsing fails.
    if (!CommandLine(&read).Read(argc, argv, error)) return false;
    *options = read;
    return true;
}

std::optional<int> ReadCommandLine(int argc, const char* const* argv, RunOptions* options) {
    // Only the part after the last slash is kept, e.g. "/usr/bin/demo" becomes "demo"; a name
    // ending in a slash stays as is, and an empty argv[0] gives "program".
    std::string program = argc > 0 && argv[0] && *argv[0] ? argv[0] : "program";
    if (const size_t slash = program.find_last_of('/'); slash != std::string::npos && slash + 1 < program.size())
        program.erase(0, slash + 1);
    logging::SetProgram(program);
    RunOptions read;
    std::string error;
    if (!ParseRunOptions(argc, argv, &read, &error)) {
        logging::Error("", error + " (" + program + " --help lists the switches)");
        return kExitBadCommandLine;
    }
    // Logging levels are applied before --help is printed.
    logging::Show(read.Shown());
    if (read.help) {
        std::printf("Usage: %s [switches]\n%s", program.c_str(), RunOptionsUsage());
        return 0;
    }
    *options = read;
    return std::nullopt;
}

}  // namespace framework
