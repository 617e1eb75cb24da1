// The fuzzing input as a file, for readers that only read by name: a file in memory
// (memfd) that every run rewrites, opened through its /proc/self/fd path. No disk is
// touched and nothing is left behind when the fuzzer stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class InputFile {
public:
    // `name` only labels the file in /proc/self/fd listings and the readers' messages.
    explicit InputFile(const char* name);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Replaces the file's contents with the bytes; the path to hand the reader.
    const std::string& Hold(const std::uint8_t* data, std::size_t size);
    const std::string& path() const { return path_; }

private:
    int fd_;
    std::string path_;
};

}  // namespace fuzz
