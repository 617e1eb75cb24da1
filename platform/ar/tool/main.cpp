// tavo-marker: the marker layer from the command line.
#include <cstdio>
#include <string>

#include "commands.h"

namespace {

// Printed to stdout on request for help, and to stderr when the command is missing or unknown.
const char* usage =
    "Usage: tavo-marker COMMAND ...\n"
    "  camera FILE                  print the camera parameters in FILE\n"
    "  pattern IMAGE OUT [--threshold N]\n"
    "                               make pattern file OUT from a picture of one marker, seen\n"
    "                               upright, with a light margin all round\n"
    "  model FILE                   read a model description and its pattern files; say what\n"
    "                               is wrong with them\n"
    "  detect IMAGE --camera FILE (--pattern FILE)... [--width W] [--threshold N]\n"
    "  detect IMAGE --camera FILE --model FILE [--threshold N]\n"
    "                               print one line per marker found: pattern id (0, 1, ... in\n"
    "                               the order given), direction, confidence, the four corners\n"
    "                               (x y, the pattern's top-left first, then clockwise), then\n"
    "                               the 3 x 4 pose row by row (camera frame: x right, y down,\n"
    "                               z forward; translation in the width's units, default 80)\n"
    "Threshold: the grey level below which a pixel is dark (default 100).\n"
    "Exit codes: 0; 1 when a file cannot be read or written; 2 for a wrong command line.\n";

}  // namespace

// Dispatches on the first word and passes the remaining words to the command unchanged. With no
// word, the usage goes to stderr with exit code 2. A help word prints it to stdout with 0. An
// unknown word gives a one-line message plus the usage on stderr with 2.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string command = argv[1];
    // Every word after the command name, in order; empty when the command stands alone.
    const marker_tool::words args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (command == "camera") return marker_tool::camera(args);
    if (command == "pattern") return marker_tool::pattern(args);
    if (command == "model") return marker_tool::model(args);
    if (command == "detect") return marker_tool::detect(args);
    std::fprintf(stderr, "tavo-marker: no command \"%s\"\n%s", command.c_str(), usage);
    return 2;
}
