// tavo-check: a data root's files checked before a show, with the readers the plug-ins use.
//
//   tavo-check FILE...       one line a file: OK and what it holds, or why it cannot be used
//   tavo-check --root DIR    every file the registered scenes read from DIR, by running their
//                            start-up in the player beside this program; each problem with
//                            the scenes it came up in
//
// Exit codes: 0 all good, 1 a problem found, 2 a bad command line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "file_check.h"
#include "files/read_file.h"
#include "host/loc.h"
#include "install_paths.h"
#include "root_check.h"

namespace {

constexpr int exit_problem = 1;
constexpr int exit_bad_command_line = 2;

const char* const usage =
    "Usage: tavo-check FILE...     check files with the readers the plug-ins use\n"
    "       tavo-check --root DIR  check every file the registered scenes read from DIR\n"
    "Kinds by name: .x meshes, .fx effects, .vsh .psh .vert .frag .glsl programs, .bmp .png .jpg\n"
    ".tga .ppm .pgm .gif pictures, .dds cube pictures, .pl scripts, .avi .mp4 .mkv .mov .webm .mpg\n"
    "movies, .dat camera parameters, patt.* patterns, *_data marker model descriptions, .txt\n"
    "presenter texts (text/NAME.txt).\n"
    "Exit codes: 0 all good, 1 a problem found, 2 a bad command line.\n";

int bad_command_line(const std::string& why) {
    std::fprintf(stderr, "tavo-check: %s\n%s", why.c_str(), usage);
    return exit_bad_command_line;
}

int check_files(const std::vector<std::string>& paths) {
    bool all_good = true;
    for (const std::string& path : paths) {
        const tavo_check::file_result result = tavo_check::check_file(path);
        std::printf("%s: %s%s\n", files::escaped(path, 4096).c_str(), result.ok ? "OK, " : "cannot be used: ", result.text.c_str());
        std::fflush(stdout);
        all_good = all_good && result.ok;
    }
    return all_good ? 0 : exit_problem;
}

int check_root(const std::string& root) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(root, error)) return bad_command_line("the data root \"" + root + "\" is not a directory");
    const std::string absolute = fs::absolute(root, error).lexically_normal().string();
    const std::string player = (fs::path(tavo::executable_directory()) / "tavo").string();
    const tavo_check::root_report report = tavo_check::check_root(player, absolute);
    if (!report.failure.empty()) {
        std::fprintf(stderr, "tavo-check: %s\n", report.failure.c_str());
        return exit_problem;
    }
    for (const tavo_check::root_problem& problem : report.problems) {
        std::string scenes;
        for (const std::string& scene : problem.scenes) scenes += (scenes.empty() ? "" : ", ") + scene;
        std::printf("problem in %s: %s\n", scenes.c_str(), problem.line.c_str());
    }
    std::printf("%s: %zu scenes started, %zu problems\n", absolute.c_str(), report.scenes.size(), report.problems.size());
    return report.problems.empty() ? 0 : exit_problem;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) return bad_command_line("nothing to check");
    if (arguments[0] == "--help" || arguments[0] == "-h") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (arguments[0] == "--root") {
        if (arguments.size() != 2) return bad_command_line("--root takes one data root");
        return check_root(arguments[1]);
    }
    for (const std::string& argument : arguments)
        if (argument.starts_with("--")) return bad_command_line("unknown switch " + argument);
    return check_files(arguments);
}
