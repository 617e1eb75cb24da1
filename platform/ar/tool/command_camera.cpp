/*
 * Holds the helpers the commands share and the camera command. The helpers print a stderr message
 * and pass its exit code back, and parse switch values as whole numbers only. The camera command
 * loads a parameter file and prints it through arParamDisp; if loading fails, it exits with 1 and
 * the library's last error.
 */
#include <cstdio>

#include "ar/ar.h"
#include "commands.h"

namespace marker_tool {

int complain(int code, const std::string& message) {
    std::fprintf(stderr, "tavo-marker: %s\n", message.c_str());
    return code;
}

bool whole_number(const std::string& text, int& out) {
    size_t used = 0;
    try {
        out = std::stoi(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    // Only the whole text counts: "12x" stops after 2 of 3 characters and is refused, just as
    // stoi's throw on no digits or on overflow is.
    return used == text.size();
}

bool real_number(const std::string& text, double& out) {
    size_t used = 0;
    try {
        out = std::stod(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == text.size();
}

int camera(const words& args) {
    if (args.size() != 1) return complain(2, "camera takes one file: tavo-marker camera FILE");
    ARParam param{};
    if (arParamLoad(args[0].c_str(), 1, &param) < 0) return complain(1, ar::last_error());
    arParamDisp(&param);
    return 0;
}

}  // namespace marker_tool
