// Which layout the player finds itself in, from the directories around it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install_paths.h"

namespace {

namespace fs = std::filesystem;

// The two layouts the player is built with, as this build lays them out.
const std::vector<tavo::relative_layout> layouts = {
    {{"../lib"}, "../share/tavo"},
    {{"../../../text", "../../../menu"}, "../../../tavo-data"},
};

struct scratch_dir {
    fs::path root = fs::temp_directory_path() / ("tavo-layout-" + std::to_string(::getpid()));
    scratch_dir() {
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~scratch_dir() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
};

std::string at(const fs::path& root, const std::string& relative) { return (root / relative).string(); }

TEST(InstallLayout, TheFirstLayoutWhoseDataRootExistsIsChosen) {
    struct layout_case {
        std::string name;
        std::vector<std::string> dirs;  // made under the scratch directory
        std::string program_dir;
        bool found;
        std::vector<std::string> plugin_dirs;
        std::string data_root;
    };
    const layout_case cases[] = {
        {"installed", {"p/bin", "p/lib", "p/share/tavo"}, "p/bin", true, {"p/lib"}, "p/share/tavo"},
        {"build tree",
         {"b/platform/host/player", "b/text", "b/menu", "b/tavo-data"},
         "b/platform/host/player",
         true,
         {"b/text", "b/menu"},
         "b/tavo-data"},
        // An install whose prefix sits three levels into a build-like tree: the install wins.
        {"both", {"t/tavo-data", "t/x/p/bin", "t/x/p/share/tavo"}, "t/x/p/bin", true, {"t/x/p/lib"}, "t/x/p/share/tavo"},
        // Plug-in directories alone do not make a layout: its data root must be there.
        {"no data", {"n/p/bin", "n/p/lib"}, "n/p/bin", false, {"n/p/lib"}, "n/p/share/tavo"},
    };
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.name);
        const scratch_dir scratch;
        for (const std::string& dir : c.dirs) fs::create_directories(scratch.root / dir);
        const tavo::install_layout found = tavo::find_layout(scratch.root / c.program_dir, layouts);
        EXPECT_EQ(found.found, c.found);
        std::vector<std::string> expected_plugins;
        for (const std::string& dir : c.plugin_dirs) expected_plugins.push_back(at(scratch.root, dir));
        EXPECT_EQ(found.plugin_dirs, expected_plugins);
        EXPECT_EQ(found.data_root, at(scratch.root, c.data_root));
        // Both data roots were considered, whichever was taken.
        ASSERT_EQ(found.roots_tried.size(), 2u);
        EXPECT_EQ(found.roots_tried[0], (scratch.root / c.program_dir / "../share/tavo").lexically_normal().string());
    }
}

TEST(InstallLayout, TheNoteForAMissingDataRootNamesWhereItLookedAndTheWayOut) {
    const scratch_dir scratch;
    fs::create_directories(scratch.root / "bin");
    const tavo::install_layout found = tavo::find_layout(scratch.root / "bin", layouts);
    ASSERT_FALSE(found.found);
    const std::string note = tavo::missing_data_root_note(found);
    EXPECT_NE(note.find(at(scratch.root, "share/tavo")), std::string::npos) << note;
    EXPECT_NE(note.find(found.roots_tried[1]), std::string::npos) << note;
    EXPECT_NE(note.find("--root"), std::string::npos) << note;
}

TEST(InstallLayout, ThePlayersLayoutsAreRelativeToIt) {
    // Anything absolute would tie the player to where it was built or installed.
    const std::vector<tavo::relative_layout>& built = tavo::player_layouts();
    ASSERT_EQ(built.size(), 2u);
    for (const tavo::relative_layout& layout : built) {
        EXPECT_TRUE(fs::path(layout.data_root).is_relative()) << layout.data_root;
        ASSERT_FALSE(layout.plugin_dirs.empty());
        for (const std::string& dir : layout.plugin_dirs) EXPECT_TRUE(fs::path(dir).is_relative()) << dir;
    }
}

}  // namespace
