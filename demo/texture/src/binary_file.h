// An open C file that closes itself, with the exact-size reads the image readers need. (A C
// FILE rather than a stream because libjpeg reads from one.) The writers write through
// files::ReplacementFile, which keeps the old file until the new one is whole.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

class BinaryFile {
public:
    // Opens `path` with the fopen mode ("rb"); test with IsOpen. For reading, only a plain
    // file opens, without ever waiting (a FIFO, a device or a directory is refused at once).
    BinaryFile(const std::string& path, const char* mode);

    bool IsOpen() const { return file_ != nullptr; }
    // Why a file that is there did not open ("is a FIFO, not a file", "permission denied",
    // ...); empty when it opened or is not there at all.
    const std::string& Problem() const { return problem_; }
    // " (why)" for a message, or nothing.
    std::string ProblemSuffix() const { return problem_.empty() ? std::string() : " (" + problem_ + ")"; }
    std::FILE* Handle() const { return file_.get(); }

    // Reads exactly `size` bytes; false when the file ends first or a read fails.
    bool Read(void* destination, std::size_t size);
    // Reads one byte; nullopt at the end of the file.
    std::optional<unsigned char> ReadByte();
    // Moves `size` bytes ahead; false when the file holds fewer.
    bool Skip(std::size_t size);
    // Bytes from the read position to the end, when the file can tell (a regular file).
    std::optional<std::size_t> Remaining();

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string problem_;
};
