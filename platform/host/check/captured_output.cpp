/*
 * Sends standard error and standard output to unnamed scratch files for the life of one object,
 * then reads them back as non-empty lines. Slot 0 of each array is standard error and slot 1
 * standard output, which is why lines() gives error's lines first. lines() restores the real
 * descriptors before reading, so the destructor's restore() then finds nothing left to do.
 */
#include "captured_output.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace tavo_check {
namespace {

int scratch_file() {
    char name[] = "/tmp/tavo-check-XXXXXX";
    const int fd = ::mkstemp(name);
    // Unlinked at once, so the file has no name and goes away when its last descriptor closes.
    if (fd >= 0) ::unlink(name);
    return fd;
}

std::string contents(int fd) {
    std::string text;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

}  // namespace

captured_output::captured_output() {
    std::fflush(stdout);
    std::fflush(stderr);
    for (int i = 0; i < 2; ++i) {
        const int target = i == 0 ? STDERR_FILENO : STDOUT_FILENO;
        files_[i] = scratch_file();
        if (files_[i] < 0) continue;
        saved_[i] = ::dup(target);
        ::dup2(files_[i], target);
    }
}

captured_output::~captured_output() { restore(); }

void captured_output::restore() {
    std::fflush(stdout);
    std::fflush(stderr);
    for (int i = 0; i < 2; ++i) {
        if (saved_[i] < 0) continue;
        ::dup2(saved_[i], i == 0 ? STDERR_FILENO : STDOUT_FILENO);
        ::close(saved_[i]);
        saved_[i] = -1;
    }
}

std::vector<std::string> captured_output::lines() {
    restore();
    std::vector<std::string> result;
    for (int& fd : files_) {
        if (fd < 0) continue;
        std::istringstream text(contents(fd));
        for (std::string line; std::getline(text, line);)
            if (!line.empty()) result.push_back(line);
        ::close(fd);
        fd = -1;
    }
    return result;
}

}  // namespace tavo_check
