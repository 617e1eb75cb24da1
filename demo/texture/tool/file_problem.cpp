#include "file_problem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::string Reason(int error) {
    switch (error) {
    case ENOENT: return "no such file";
    case EACCES:
    case EPERM: return "permission denied";
    case EISDIR: return "it is a directory";
    default: return std::strerror(error);
    }
}

// The reason opening `path` with `flags` fails, or empty when it opens.
std::string OpenProblem(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Reason(errno);
    ::close(fd);
    return {};
}

}  // namespace

std::string WhyUnreadable(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) return Reason(EISDIR);
    return OpenProblem(path, O_RDONLY);
}

std::string WhyUnwritable(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) return Reason(EISDIR);
    if (fs::exists(status)) return OpenProblem(path, O_WRONLY);
    // A new file: its directory must exist and take it.
    const fs::path parent = fs::path(path).parent_path();
    const fs::path directory = parent.empty() ? fs::path(".") : parent;
    const fs::file_status where = fs::status(directory, ec);
    if (!fs::exists(where)) return "no such directory: " + directory.string();
    if (!fs::is_directory(where)) return directory.string() + " is not a directory";
    if (::access(directory.c_str(), W_OK | X_OK) != 0) return Reason(errno);
    return {};
}
