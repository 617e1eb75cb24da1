/*
 * Finds data files by trying the name as given, then each folder named beside the running program,
 * installed folder first. LookedIn runs the same search to build the "looked in" suffix of an
 * error message. The program's folder comes from the /proc/self/exe link; when that link cannot be
 * read, only the name as given is tried.
 */
#include "plink_data.h"

#include <filesystem>
#include <system_error>
#include <vector>

#if !defined(PLINK_DATA_INSTALLED) || !defined(PLINK_DATA_BUILT)
#error "the build names plink's data folders relative to the program (demo/app/CMakeLists.txt)"
#endif

namespace plink {
namespace {

namespace fs = std::filesystem;

bool IsThere(const fs::path& path) {
    std::error_code error;
    // symlink_status makes a dangling link count as there. With an error code passed, nothing
    // throws, and a failed lookup leaves a not-found status, so exists returns false.
    return fs::exists(fs::symlink_status(path, error));
}

// The folders beside the program, installed first, then the build's.
std::vector<fs::path> ProgramFolders() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) return {};
    const fs::path dir = self.parent_path();
    // lexically_normal folds ".." steps: a folder /opt/plink/bin with a name such as
    // ../share/plink gives /opt/plink/share/plink.
    return {(dir / PLINK_DATA_INSTALLED).lexically_normal(), (dir / PLINK_DATA_BUILT).lexically_normal()};
}

}  // namespace

std::string DataFile(std::string_view name) {
    const fs::path given(name);
    if (given.is_absolute() || IsThere(given)) return std::string(name);
    for (const fs::path& folder : ProgramFolders()) {
        if (IsThere(folder / given)) return (folder / given).string();
    }
    return std::string(name);
}

std::string LookedIn(std::string_view name) {
    // Empty when DataFile found the file elsewhere or it is in the working directory. Otherwise
    // only the program's folders that exist are listed.
    if (DataFile(name) != name || IsThere(fs::path(name))) return {};
    std::error_code error;
    std::string places = " (looked in the working directory " + fs::current_path(error).string();
    for (const fs::path& folder : ProgramFolders()) {
        if (fs::is_directory(folder, error)) places += " and in " + folder.string();
    }
    return places + ")";
}

}  // namespace plink
