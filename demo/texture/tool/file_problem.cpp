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

// The reason `directory` takes no new file, or empty when it does.
std::string DirectoryProblem(const fs::path& directory) {
    std::error_code ec;
    const fs::file_status where = fs::status(directory, ec);
    if (!fs::exists(where)) return "no such directory: " + directory.string();
    if (!fs::is_directory(where)) return directory.string() + " is not a directory";
    if (::access(directory.c_str(), W_OK | X_OK) != 0) return "cannot create files in " + directory.string() + ": " + Reason(errno);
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
    if (fs::exists(status)) {
        // A device or a pipe is written in place; a file is replaced by a new one written in
        // its directory (links followed), which must take it.
        std::string problem = OpenProblem(path, O_WRONLY);
        if (!problem.empty() || !fs::is_regular_file(status)) return problem;
    }
    const fs::path target = fs::is_symlink(fs::symlink_status(path, ec)) ? fs::weakly_canonical(path, ec) : fs::path(path);
    const fs::path parent = target.parent_path();
    return DirectoryProblem(parent.empty() ? fs::path(".") : parent);
}
