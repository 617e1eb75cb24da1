#include "framework/media_search.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace framework {

namespace fs = std::filesystem;

namespace {

std::string DefaultMediaDirectory() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return (exe.parent_path() / "data").string() + "/";
}

std::string& Directory() {
    static std::string directory = DefaultMediaDirectory();
    return directory;
}

bool CanRead(const fs::path& p) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) return false;
    std::ifstream f(p, std::ios::binary);
    return f.good();
}

std::string Absolute(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return (ec ? p : a.lexically_normal()).string();
}

}  // namespace

void SetMediaDirectory(const std::string& directory) { Directory() = directory; }
const std::string& MediaDirectory() { return Directory(); }

gfx::HRESULT FindMediaFile(std::string* path, const std::string& name) {
    if (!path) return gfx::E_POINTER;
    if (name.empty()) return gfx::E_INVALIDARG;
    const fs::path given(name);
    const fs::path bare = given.filename();

    if (CanRead(given)) {
        *path = Absolute(given);
        return gfx::S_OK;
    }
    if (!bare.empty() && CanRead(bare)) {
        *path = Absolute(bare);
        return gfx::S_OK;
    }
    const std::string& dir = Directory();
    if (dir.empty()) return gfx::E_FAIL;
    for (const fs::path& candidate : {fs::path(dir) / given.relative_path(), fs::path(dir) / bare}) {
        if (CanRead(candidate)) {
            *path = Absolute(candidate);
            return gfx::S_OK;
        }
    }
    return gfx::E_FILE_NOT_FOUND;
}

}  // namespace framework
