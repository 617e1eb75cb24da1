/*
 * Backs InputFile with a memfd: the constructor creates it and builds its /proc/self/fd path, and
 * each Hold empties it and writes the new bytes before handing back that same path. Every failure
 * aborts through Die.
 */
#include "input_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

namespace {

[[noreturn]] void Die(const char* what) {
    // A harness that cannot hand over its input would fuzz nothing: stop at once.
    std::fprintf(stderr, "fuzz input file: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

}  // namespace

InputFile::InputFile(const char* name) : fd_(::memfd_create(name, MFD_CLOEXEC)) {
    if (fd_ < 0) Die("memfd_create");
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

InputFile::~InputFile() { ::close(fd_); }

const std::string& InputFile::Hold(const std::uint8_t* data, std::size_t size) {
    // Truncating first means a longer earlier input leaves no tail behind this one.
    if (::ftruncate(fd_, 0) != 0) Die("ftruncate");
    std::size_t done = 0;
    while (done < size) {
        // Writes at the count already done, so a short write resumes in place; EINTR retries, and
        // a zero-byte or failed write aborts.
        const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Die("pwrite");
        done += static_cast<std::size_t>(n);
    }
    return path_;
}

}  // namespace fuzz
