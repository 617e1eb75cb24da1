/*
 * Checks a data root by running the player as a child process: once to list its scenes, then once
 * per scene to build it headless, each run's standard error filtered for problem lines. A line
 * said in several scenes becomes one root_problem naming every scene that said it, in the order
 * the scenes were listed. run reads standard output from a pipe to its end before waiting, and
 * reads standard error back from an unlinked scratch file after the child has exited.
 */
#include "root_check.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <sstream>

namespace tavo_check {
namespace {

struct run_result {
    int exit_code = -1;
    std::vector<std::string> out;  // standard output's lines
    std::vector<std::string> err;  // standard error's lines
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Empty lines are dropped, so a trailing newline adds nothing.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string drain(int fd) {
    std::string text;
    std::array<char, 4096> buffer;
    // Reads until end of file or a read error; a short read does not stop the loop.
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) text.append(buffer.data(), static_cast<std::size_t>(got));
    return text;
}

// Runs the player with `arguments` (no shell: names pass as they are), standard output and
// error kept apart. Its standard error goes to a file so neither pipe can fill up.
run_result run(const std::string& player, const std::vector<std::string>& arguments) {
    run_result result;
    int out[2];
    if (::pipe(out) != 0) return result;
    char error_name[] = "/tmp/tavo-check-err-XXXXXX";
    const int error_file = ::mkstemp(error_name);
    if (error_file < 0) return result;
    ::unlink(error_name);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(error_file, STDERR_FILENO);
        ::close(out[0]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(player.c_str()));
        // Each argument is its own argv entry, so a root whose name has spaces stays one argument.
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(player.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    result.out = lines_of(drain(out[0]));
    ::close(out[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    // -1 when the fork failed or the child did not exit normally, for example when a signal ended
    // it.
    result.exit_code = child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::lseek(error_file, 0, SEEK_SET);
    result.err = lines_of(drain(error_file));
    ::close(error_file);
    return result;
}

}  // namespace

// Debug and note lines are never problems, even when they name the root; any other line naming the
// root is one, as is any line with one of the marks, matched case-sensitively, so "Error" alone
// does not match "error".
bool is_problem(const std::string& line, const std::string& root) {
    if (line.starts_with("tavo: debug:") || line.starts_with("tavo: note:")) return false;
    if (line.find(root) != std::string::npos) return true;
    for (const char* mark : {"dvquery:", "cannot", "failed", "error", "Unable to", "refused", "not a "})
        if (line.find(mark) != std::string::npos) return true;
    return false;
}

root_report check_root(const std::string& player, const std::string& root) {
    root_report report;
    const run_result listed = run(player, {"--root", root, "--list-scenes", "--camera", "none"});
    if (listed.exit_code != 0) {
        report.failure = "the player \"" + player + "\" did not list its scenes (exit code " + std::to_string(listed.exit_code) + ")";
        for (const std::string& line : listed.err) report.failure += "; " + line;
        return report;
    }
    // Only lines starting "scene " name scenes; the rest of such a line is the scene's name.
    for (const std::string& line : listed.out)
        if (line.starts_with("scene ")) report.scenes.push_back(line.substr(6));
    for (const std::string& scene : report.scenes) {
        const run_result shown = run(player, {"--root", root, "--scene", scene, "--headless", "--frames", "2", "--step", "0.1",
                                              "--camera", "none"});
        std::vector<std::string> said = shown.err;
        // When a failing run printed nothing, this line takes the place of its standard error and
        // goes through the same filter as any other.
        if (shown.exit_code != 0 && said.empty()) said.push_back("the player ended with exit code " + std::to_string(shown.exit_code));
        for (const std::string& line : said) {
            if (!is_problem(line, root)) continue;
            // Linear search by exact text; problems keep the order in which they first came up.
            auto known = report.problems.begin();
            while (known != report.problems.end() && known->line != line) ++known;
            // Scenes run one after another, so comparing with the last scene recorded is enough to
            // keep a line said twice in one scene from naming that scene twice.
            if (known == report.problems.end()) {
                report.problems.push_back({line, {scene}});
            } else if (known->scenes.back() != scene) {
                known->scenes.push_back(scene);
            }
        }
    }
    return report;
}

}  // namespace tavo_check
