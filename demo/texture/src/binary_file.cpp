#include "binary_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

BinaryFile::BinaryFile(const std::string& path, const char* mode) : file_(std::fopen(path.c_str(), mode)) {
    // A directory opens for reading on this system, and every read of it then fails, which
    // would pass for a truncated file; it is no file to read, as elsewhere.
    struct stat info {};
    if (file_ && ::fstat(::fileno(file_.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
        file_.reset();
        errno = EISDIR;
    }
}

bool BinaryFile::Read(void* destination, std::size_t size) {
    return size == 0 || std::fread(destination, 1, size, file_.get()) == size;
}

std::optional<unsigned char> BinaryFile::ReadByte() {
    const int c = std::fgetc(file_.get());
    if (c == EOF) return std::nullopt;
    return static_cast<unsigned char>(c);
}

bool BinaryFile::Skip(std::size_t size) {
    std::vector<unsigned char> scratch(size);
    return Read(scratch.data(), size);
}

std::optional<std::size_t> BinaryFile::Remaining() {
    std::FILE* f = file_.get();
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return std::nullopt;
    const long end = std::ftell(f);
    if (std::fseek(f, here, SEEK_SET) != 0 || end < here) return std::nullopt;
    return static_cast<std::size_t>(end - here);
}
