/*
 * Reads a small data file whole into memory, or refuses it with a short, readable reason when it
 * is missing, unreadable, not a regular file or bigger than a byte cap. Both checking entry points
 * go through open_plain, which opens the path without blocking, examines it with fstat and turns
 * each failure into a message; a descriptor wrapper then closes whatever was opened on every
 * return path. read_data_file goes on to read the bytes and catches a file that grew after it was
 * examined, while why_not_a_data_file stops after the checks. escaped turns raw bytes into
 * printable text for such messages.
 */
#include "files/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace files {
namespace {

// Closes the held descriptor when it goes out of scope; a negative value (a failed open) is left
// alone, and copying is deleted so one descriptor is never closed twice.
class descriptor {
public:
    explicit descriptor(int fd) : fd_(fd) {}
    ~descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Errnos not listed here fall back to the text strerror gives.
std::string open_failure(int error) {
    switch (error) {
    case ENOENT: return "no such file";
    case ENOTDIR: return "no such file (a folder on its path is a file)";
    case EACCES: return "permission denied";
    case ELOOP: return "too many levels of symbolic links";
    case EISDIR: return "is a directory";
    case ENAMETOOLONG: return "the name is too long";
    default: return std::strerror(error);
    }
}

// Only reached for a file that is not regular, so each branch names one of the other kinds fstat
// can report.
std::string kind_failure(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO, not a file";
    if (S_ISCHR(mode)) return "is a character device, not a file";
    if (S_ISBLK(mode)) return "is a block device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a plain file";
}

std::string too_large(std::size_t max_bytes, std::string_view kind) {
    // Mebibytes only for a cap that is a whole number of them: a cap of 2097152 reads "2 MiB",
    // while 1024 takes the KiB branch and reads "1 KiB".
    const bool mebibytes = max_bytes >= (std::size_t{1} << 20) && max_bytes % (std::size_t{1} << 20) == 0;
    const std::string size =
        mebibytes ? std::to_string(max_bytes >> 20) + " MiB" : std::to_string(max_bytes >> 10) + " KiB";
    // With a cap of 1024 and kind "test file" this gives "larger than the 1 KiB a test file may
    // be".
    return "larger than the " + size + " a " + std::string(kind) + " may be";
}

// Opens and examines the file; on success *fd holds it and *size its size.
std::string open_plain(const std::string& path, std::size_t max_bytes, std::string_view kind, int* fd, std::size_t* size,
                       bool* missing) {
    *fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // Only a failed open sets missing, and only for ENOENT. O_NONBLOCK in the open above lets a
    // FIFO with no writer open at once, so it is refused below instead of waiting.
    if (*fd < 0) {
        *missing = errno == ENOENT;
        return open_failure(errno);
    }
    struct stat status{};
    // On this and the later failures *fd is already open; the caller's descriptor closes it.
    if (::fstat(*fd, &status) != 0) return std::string("cannot examine it: ") + std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return kind_failure(status.st_mode);
    // The size is checked before anything is read, so an oversized file costs no memory.
    if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > max_bytes) return too_large(max_bytes, kind);
    *size = static_cast<std::size_t>(status.st_size);
    // An empty reason means success; both callers test for it.
    return {};
}

}  // namespace

read_result read_data_file(const std::string& path, std::size_t max_bytes, std::string_view kind) {
    read_result result;
    int raw = -1;
    std::size_t size = 0;
    result.why = open_plain(path, max_bytes, kind, &raw, &size, &result.missing);
    // Wrapped before the early return so the descriptor is closed on every path, including
    // refusals after a successful open.
    const descriptor file(raw);
    if (!result.why.empty()) return result;
    // One byte beyond the size, so a file that grew since it was examined is still caught.
    result.bytes.resize(size + 1);
    std::size_t have = 0;
    while (have < result.bytes.size()) {
        const ssize_t got = ::read(file.get(), result.bytes.data() + have, result.bytes.size() - have);
        // A read of nothing is the end of the file.
        if (got == 0) break;
        if (got < 0) {
            // A read cut short by a signal is simply tried again.
            if (errno == EINTR) continue;
            result.why = std::string("cannot read it: ") + std::strerror(errno);
            result.bytes.clear();
            return result;
        }
        have += static_cast<std::size_t>(got);
        // Growth step: a file examined at 10 bytes with a cap of 100 gets 11 bytes of room; if all
        // 11 arrive, room becomes min(22, 101) = 22, and it never exceeds cap + 1, so reading
        // stops once one byte past the cap is held.
        if (have == result.bytes.size() && have <= max_bytes) result.bytes.resize(std::min(have * 2, max_bytes + 1));
    }
    // More than the cap means the file grew past it while being read; it is refused with the same
    // words as one too large when examined.
    if (have > max_bytes) {
        result.why = too_large(max_bytes, kind);
        result.bytes.clear();
        return result;
    }
    // Trims to what was read, which is less than the examined size when the file shrank.
    result.bytes.resize(have);
    return result;
}

// Runs the same checks as read_data_file without reading; an empty result means the file would be
// read.
std::string why_not_a_data_file(const std::string& path, std::size_t max_bytes, std::string_view kind) {
    int raw = -1;
    std::size_t size = 0;
    bool missing = false;
    std::string why = open_plain(path, max_bytes, kind, &raw, &size, &missing);
    const descriptor file(raw);
    return why;
}

// Shows at most `most` bytes: printable ASCII stays, everything else becomes \x and two lowercase
// hex digits, and "..." marks a cut. A backslash is escaped too, so every backslash in the output
// begins an escape.
std::string escaped(std::string_view bytes, std::size_t most) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : bytes.substr(0, most)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '\\') {
            shown += c;
        } else {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
        }
    }
    if (bytes.size() > most) shown += "...";
    return shown;
}

}  // namespace files
