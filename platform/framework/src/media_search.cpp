#include "framework/media_search.h"

#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "files/read_file.h"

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

// A plain file that opens for reading; found out without opening anything that could block
// (a FIFO waits for a writer when opened as a stream).
bool CanRead(const fs::path& p) {
    return files::why_not_a_data_file(p.string(), std::numeric_limits<std::size_t>::max(), "media file").empty();
}

// Something is at the path, readable or not (a link that leads nowhere counts).
bool IsThere(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

std::string Absolute(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return (ec ? p : a.lexically_normal()).string();
}

}  // namespace

void SetMediaDirectory(const std::string& directory) { Directory() = directory; }
const std::string& MediaDirectory() { return Directory(); }

gfx::HRESULT FindMediaFile(std::string* path, const std::string& name, std::string* why) {
    if (!path) return gfx::E_POINTER;
    if (name.empty()) return gfx::E_INVALIDARG;
    const fs::path given(name);
    const fs::path bare = given.filename();
    const std::string& dir = Directory();

    std::vector<fs::path> candidates = {given};
    if (!bare.empty()) candidates.push_back(bare);
    const std::size_t nearby = candidates.size();
    if (!dir.empty()) {
        candidates.push_back(fs::path(dir) / given.relative_path());
        candidates.push_back(fs::path(dir) / bare);
    }
    for (const fs::path& candidate : candidates) {
        if (CanRead(candidate)) {
            *path = Absolute(candidate);
            return gfx::S_OK;
        }
    }
    // Nothing readable: what is there by that name all the same (a folder, a FIFO, a link
    // loop, a file without read permission) is why.
    if (why) {
        why->clear();
        for (const fs::path& candidate : candidates) {
            if (IsThere(candidate)) {
                *why = Absolute(candidate) + ": " +
                       files::why_not_a_data_file(candidate.string(), std::numeric_limits<std::size_t>::max(), "media file");
                break;
            }
        }
    }
    return dir.empty() && candidates.size() == nearby ? gfx::E_FAIL : gfx::E_FILE_NOT_FOUND;
}

}  // namespace framework
