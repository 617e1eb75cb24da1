#include "binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <string_view>
#include <vector>

#include "files/read_file.h"

BinaryFile::BinaryFile(const std::string& path, const char* mode) {
    // Opened without blocking, so a FIFO (or a device that waits) is found out at once rather
    // than waited on; only a plain file is read. A directory opens for reading on this
    // system and every read of it then fails, which would pass for a truncated file.
    const std::string_view wanted(mode);
    const bool reading = wanted.find('r') != std::string_view::npos && wanted.find('+') == std::string_view::npos;
    if (!reading) {
        file_.reset(std::fopen(path.c_str(), mode));
        return;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT) problem_ = files::why_not_a_data_file(path, std::numeric_limits<std::size_t>::max(), "file");
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        problem_ = files::why_not_a_data_file(path, std::numeric_limits<std::size_t>::max(), "file");
        errno = error;
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_.reset(::fdopen(fd, "rb"));
    if (!file_) ::close(fd);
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
