// Where the player's plug-ins and data root are, found from where the player itself is, so
// that a build tree or an install keeps working after it is moved.
//
// The player knows two layouts, each as directories relative to its own: the installed one
// (bin/tavo beside lib/ and share/tavo) and the build tree's (build/text, build/menu,
// build/tavo-data). The first layout whose data root exists is the one it is in.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavo {

// A layout as seen from the player's directory.
struct relative_layout {
    std::vector<std::string> plugin_dirs;  // searched in this order
    std::string data_root;
};

struct install_layout {
    std::vector<std::string> plugin_dirs;  // absolute, normalised
    std::string data_root;                 // absolute, normalised
    bool found = false;                    // false: no layout's data root exists; these are the first layout's
    std::vector<std::string> roots_tried;  // every layout's data root, in order
};

// The directory of the running program (/proc/self/exe); empty when it cannot be read.
std::string executable_directory();

// The first of `layouts` whose data root exists under `program_dir`, made absolute.
install_layout find_layout(const std::filesystem::path& program_dir, const std::vector<relative_layout>& layouts);

// The layouts the player was built with: installed first, then the build tree.
const std::vector<relative_layout>& player_layouts();

// The player's own layout, found once from its directory.
const install_layout& player_layout();

// One line for a player that found no data root: where it looked, and what to do.
std::string missing_data_root_note(const install_layout& layout);

}  // namespace tavo
