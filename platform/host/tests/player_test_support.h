// Running the tavo player from the tests.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct run_result {
    int exit_code = -1;
    std::string output;  // standard output and error
};

// Runs a shell command line, collecting its standard output and error.
inline run_result run_command(const std::string& command_line) {
    run_result result;
    const std::string command = "(" + command_line + ") 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 512> chunk;
    size_t n = 0;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.output.append(chunk.data(), n);
    const int status = pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline run_result run_player(const std::string& arguments) { return run_command(std::string(TAVO_PLAYER) + " " + arguments); }
