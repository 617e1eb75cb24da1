/*
 * Holds the process-wide data root behind one mutex and turns paths named by content into paths
 * under it. set_data_root points media search and script roots at the new root while holding the
 * lock. find_media_file searches under that same lock, so a search never sees the root change
 * midway. map_path accepts file: prefixes, backslashes, drive letters and a leading tavo folder;
 * it refuses NUL and any .. component, and it looks up each component without regard to letter
 * case.
 */
#include "host/loc.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "framework/media_search.h"
#include "query/script_roots.h"

namespace host {

namespace {

namespace fs = std::filesystem;

struct root_setting {
    std::mutex lock;
    // Until a host program names one (the player: beside itself, or --root), the working
    // directory's tavo-data; no path of the build is compiled in, so the library can move.
    std::string root = "tavo-data";
};

// A function-local static, built on first use, so the lock and the default root exist before any
// caller, whatever the order of static initialisation.
root_setting& setting() {
    static root_setting s;
    return s;
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool same_without_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool starts_without_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && same_without_case(text.substr(0, prefix.size()), prefix);
}

// Empty parts and . parts are dropped: "a//./b/" gives a and b. The .. parts are kept so that
// climbs() can refuse them.
std::vector<std::string> components_of(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

bool climbs(const std::vector<std::string>& parts) {
    return std::find(parts.begin(), parts.end(), "..") != parts.end();
}

// The entry of `dir` called `name`; where there is none, one whose name differs only in
// letter case; else `name` itself (the caller's open then fails and says so).
std::string entry_named(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    if (fs::exists(dir / name, ec)) return name;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (same_without_case(candidate, name)) return candidate;
    }
    return name;
}

}  // namespace

void set_data_root(std::string root) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // Trailing slashes were cut first, except in a lone "/": "data//" becomes "data". The root +
    // "/" test in map_path then matches paths under it.
    const std::scoped_lock hold(setting().lock);
    framework::SetMediaDirectory((fs::path(root) / "media").string() + "/");
    host::query::set_data_root_for_scripts(root);
    setting().root = std::move(root);
}

std::string data_root() {
    const std::scoped_lock hold(setting().lock);
    return setting().root;
}

gfx::HRESULT find_media_file(std::string* path, const std::string& name, std::string* why) {
    const std::scoped_lock hold(setting().lock);
    return framework::FindMediaFile(path, name, why);
}

std::optional<std::string> map_path(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    std::string path(text);
    if (starts_without_case(path, "file:")) {
        path.erase(0, 5);
        while (path.starts_with("//")) path.erase(0, 1);
    }
    std::replace(path.begin(), path.end(), '\\', '/');

    const std::string root = data_root();
    if (!root.empty() && root != "/" && (path == root || path.starts_with(root + "/"))) {
        // Mapped before: only checked again.
        if (climbs(components_of(std::string_view(path).substr(root.size())))) return std::nullopt;
        return path;
    }

    // The drive letter is dropped after backslashes became slashes: C:\tavo\a is C:/tavo/a by now,
    // and then becomes /tavo/a.
    const bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    if (drive) {
        path.erase(0, 2);
        if (!path.starts_with('/')) path = "/" + path;
    }
    std::vector<std::string> parts = components_of(path);
    const bool under_tavo = !parts.empty() && same_without_case(parts.front(), "tavo");
    // An absolute path whose first folder is not tavo passes unchanged. A relative path, or one
    // under tavo with that folder removed, goes under the root.
    if (path.starts_with('/') && !under_tavo) return path;  // not one of the host's paths
    if (under_tavo) parts.erase(parts.begin());
    if (climbs(parts)) return std::nullopt;

    fs::path mapped(root);
    // Each part is matched in the folder built so far, so Media/X.PNG can reach media/x.png on a
    // case-sensitive file system.
    for (const std::string& part : parts) mapped /= entry_named(mapped, part);
    return mapped.string();
}

}  // namespace host
