/*
 * Makes the build-time relative layouts absolute under the player's directory and picks the first
 * whose data root is an existing directory. The player's directory comes from the /proc/self/exe
 * link. player_layouts and player_layout keep their results in function-local statics, built on
 * the first call and shared by every later one. missing_data_root_note words its message from the
 * roots_tried that find_layout recorded.
 */
#include "install_paths.h"

#include <string_view>
#include <system_error>

// Relative to the player's directory; ':' separates plug-in directories.
#if !defined(TAVO_INSTALLED_PLUGIN_DIRS) || !defined(TAVO_INSTALLED_DATA_ROOT) || \
    !defined(TAVO_BUILD_PLUGIN_DIRS) || !defined(TAVO_BUILD_DATA_ROOT)
#error "the build names the player's layouts (platform/host/player/CMakeLists.txt)"
#endif

namespace tavo {

namespace {

namespace fs = std::filesystem;

// Empty entries are skipped: "a::b:" gives a then b (start 0 to 1 is "a", 2 to 2 is empty, 3 to 4
// is "b", then start 5 ends the loop).
std::vector<std::string> split_dirs(std::string_view list) {
    std::vector<std::string> dirs;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start) dirs.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return dirs;
}

std::string under(const fs::path& dir, const std::string& relative) {
    // Normalising is purely lexical: "../share/tavo" under /opt/x/bin becomes /opt/x/share/tavo
    // without the disk being consulted.
    return (dir / relative).lexically_normal().string();
}

bool is_directory(const std::string& path) {
    // With an error_code a missing or unreadable path counts as not a directory instead of
    // throwing.
    std::error_code ec;
    return fs::is_directory(path, ec);
}

install_layout absolute_layout(const fs::path& program_dir, const relative_layout& layout) {
    install_layout result;
    for (const std::string& dir : layout.plugin_dirs) result.plugin_dirs.push_back(under(program_dir, dir));
    result.data_root = under(program_dir, layout.data_root);
    return result;
}

}  // namespace

std::string executable_directory() {
    std::error_code ec;
    // Reading the link fails where /proc is not mounted; the empty result then tells player_layout
    // that nothing relative can be found.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

install_layout find_layout(const fs::path& program_dir, const std::vector<relative_layout>& layouts) {
    install_layout chosen;
    for (const relative_layout& layout : layouts) {
        install_layout candidate = absolute_layout(program_dir, layout);
        // Every layout's root is recorded, even after one is found, so roots_tried has one entry
        // per layout in order.
        chosen.roots_tried.push_back(candidate.data_root);
        if (!chosen.found && is_directory(candidate.data_root)) {
            chosen.plugin_dirs = std::move(candidate.plugin_dirs);
            chosen.data_root = std::move(candidate.data_root);
            chosen.found = true;
        }
    }
    // With no root found, the first layout's paths are still filled in and found stays false; an
    // empty list of layouts leaves every path empty.
    if (!chosen.found && !layouts.empty()) {
        install_layout first = absolute_layout(program_dir, layouts.front());
        chosen.plugin_dirs = std::move(first.plugin_dirs);
        chosen.data_root = std::move(first.data_root);
    }
    return chosen;
}

const std::vector<relative_layout>& player_layouts() {
    static const std::vector<relative_layout> layouts{
        {split_dirs(TAVO_INSTALLED_PLUGIN_DIRS), TAVO_INSTALLED_DATA_ROOT},
        {split_dirs(TAVO_BUILD_PLUGIN_DIRS), TAVO_BUILD_DATA_ROOT},
    };
    return layouts;
}

const install_layout& player_layout() {
    // The lambda runs once, on the first call; later calls get the same layout even if the
    // directories change meanwhile.
    static const install_layout layout = [] {
        const std::string dir = executable_directory();
        // Without /proc the player's directory is unknown; nothing relative can be found then.
        return dir.empty() ? install_layout{} : find_layout(dir, player_layouts());
    }();
    return layout;
}

std::string missing_data_root_note(const install_layout& layout) {
    std::string note = "no data root beside the player (looked for ";
    if (layout.roots_tried.empty()) note += "none: the player's own path is unknown";
    // Two roots read "look for A and B"; one reads "A" alone.
    for (size_t i = 0; i < layout.roots_tried.size(); ++i) note += (i ? " and " : "") + layout.roots_tried[i];
    return note + "); name one with --root DIR";
}

}  // namespace tavo
