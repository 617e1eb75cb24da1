/*
 * Reads a script file through one descriptor: open without blocking, check with fstat that it is a
 * regular file within the limit, then read into a buffer sized from fstat. The buffer grows only
 * up to one byte past the limit. Every refusal returns empty text with a reason, and
 * file_descriptor closes the descriptor on each return path.
 */
#include "script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

namespace host::query {
namespace {

class file_descriptor {
public:
    explicit file_descriptor(int fd) : fd_(fd) {}
    ~file_descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    file_descriptor(const file_descriptor&) = delete;
    file_descriptor& operator=(const file_descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string_view kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

std::string too_large(std::size_t most) {
    // most is shown in whole KiB, rounded down, so the default 4 MiB reads as 4096 KiB.
    return "larger than the " + std::to_string(most >> 10) + " KiB a script may have";
}

script_text refusal(std::string why) { return {std::string(), std::move(why)}; }

}  // namespace

script_text read_script_file(const std::string& path, std::size_t most) {
    // Not blocking: opening a FIFO without a writer would otherwise wait for one.
    const file_descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        if (errno == ENOENT) return refusal("no such file");
        return refusal(std::string("cannot open it: ") + std::strerror(errno));
    }
    struct stat status{};
    if (::fstat(file.get(), &status) != 0) return refusal(std::string("cannot examine it: ") + std::strerror(errno));
    if (!S_ISREG(status.st_mode)) return refusal("not a regular file (" + std::string(kind_of(status.st_mode)) + ")");
    if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > most) return refusal(too_large(most));

    // Read at most one byte beyond the limit, so a file that grew since fstat is still caught.
    script_text result;
    result.text.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t have = 0;
    while (have < result.text.size()) {
        const ssize_t got = ::read(file.get(), result.text.data() + have, result.text.size() - have);
        // At end of file the text is what was read so far, which may be less than the size fstat
        // reported.
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return refusal(std::string("cannot read it: ") + std::strerror(errno));
        }
        have += static_cast<std::size_t>(got);
        // A full buffer within the limit doubles, capped at most + 1. With most = 4 MiB and a file
        // fstat saw as empty, the buffer goes 1, 2, 4 and so on up to 4 MiB + 1. Filling that ends
        // the loop and leads to the refusal below.
        if (have == result.text.size() && have <= most) result.text.resize(std::min(have * 2, most + 1));
    }
    if (have > most) return refusal(too_large(most));
    result.text.resize(have);
    return result;
}

}  // namespace host::query
