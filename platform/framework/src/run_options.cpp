#include "framework/run_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace framework {

namespace {

template <class T>
bool ParseNumber(std::string_view text, T* value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = s[s.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

const char* RunOptionsUsage() {
    return "  --frames N           run N frames, then end\n"
           "  --fixed-step S       advance the clock S seconds per frame\n"
           "  --screenshot FILE    write the client area after the last frame (.png or .bmp)\n"
           "  --hidden             never show the window\n"
           "  --headless           no window; draw off-screen for --screenshot, else nothing\n"
           "  --help               this text\n";
}

bool ParseRunOptions(int argc, const char* const* argv, RunOptions* options, std::string* error) {
    RunOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&](std::string_view* out) {
            if (i + 1 >= argc) {
                *error = std::string(arg) + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--frames") {
            if (!value(&v)) return false;
            if (!ParseNumber(v, &o.frames) || o.frames < 0) {
                *error = "--frames needs a count of 0 or more, not \"" + std::string(v) + "\"";
                return false;
            }
        } else if (arg == "--fixed-step") {
            if (!value(&v)) return false;
            if (!ParseNumber(v, &o.fixedStep) || !std::isfinite(o.fixedStep) || o.fixedStep < 0) {
                *error = "--fixed-step needs seconds of 0 or more, not \"" + std::string(v) + "\"";
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!value(&v)) return false;
            if (!EndsWith(v, ".png") && !EndsWith(v, ".bmp")) {
                *error = "--screenshot writes .png or .bmp files, not \"" + std::string(v) + "\"";
                return false;
            }
            o.screenshot = v;
        } else if (arg == "--hidden") {
            o.hidden = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else {
            *error = "unknown argument \"" + std::string(arg) + "\"";
            return false;
        }
    }
    *options = o;
    return true;
}

std::optional<int> ReadCommandLine(int argc, const char* const* argv, RunOptions* options) {
    std::string program = argc > 0 && argv[0] && *argv[0] ? argv[0] : "program";
    if (const size_t slash = program.find_last_of('/'); slash != std::string::npos && slash + 1 < program.size())
        program.erase(0, slash + 1);
    RunOptions read;
    std::string error;
    if (!ParseRunOptions(argc, argv, &read, &error)) {
        std::fprintf(stderr, "%s: %s (%s --help lists the switches)\n", program.c_str(), error.c_str(), program.c_str());
        return kExitBadCommandLine;
    }
    if (read.help) {
        std::printf("Usage: %s [switches]\n%s", program.c_str(), RunOptionsUsage());
        return 0;
    }
    *options = read;
    return std::nullopt;
}

}  // namespace framework
