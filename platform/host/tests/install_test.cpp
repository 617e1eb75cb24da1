// An install, and the build tree itself, keep working after they are moved: the player
// loads the moved plug-ins and reads the moved data, and no file names the build tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "player_test_support.h"

namespace {

namespace fs = std::filesystem;

struct scratch_dir {
    fs::path root = fs::temp_directory_path() / ("tavo-install-" + std::to_string(::getpid()));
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

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The player as a user would start it: from a directory outside the build, with no
// library path pointing anywhere.
run_result run_moved_player(const fs::path& working_dir, const fs::path& player, const std::string& arguments) {
    return run_command("cd " + quoted(working_dir) + " && env -u LD_LIBRARY_PATH " + quoted(player) + " " + arguments);
}

bool file_contains(const fs::path& file, const std::string& text) {
    std::string bytes(fs::file_size(file), '\0');
    std::ifstream in(file, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes.find(text) != std::string::npos;
}

// Every regular file under `root` that holds `text` (a path that would tie it to one place).
std::vector<std::string> files_naming(const fs::path& root, const std::string& text) {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && file_contains(entry.path(), text)) found.push_back(entry.path().string());
    return found;
}

// Where the dynamic linker finds `library` for `file`, as ldd reports it.
std::string resolved_by_ldd(const fs::path& file, const std::string& library) {
    const run_result r = run_command("env -u LD_LIBRARY_PATH " + std::string(PLINK_LDD) + " " + quoted(file));
    const size_t at = r.output.find(library + " => ");
    if (at == std::string::npos) return "(not in ldd's output: " + r.output + ")";
    const size_t start = at + library.size() + 4;
    return fs::path(r.output.substr(start, r.output.find(' ', start) - start)).lexically_normal().string();
}

// The run path (DT_RUNPATH) of `file`, as readelf reports it; empty when it has none.
std::string run_path_of(const fs::path& file) {
    const run_result r = run_command(std::string(PLINK_READELF) + " -d " + quoted(file));
    const std::string marker = "Library runpath: [";
    const size_t at = r.output.find(marker);
    if (at == std::string::npos) return {};
    const size_t start = at + marker.size();
    return r.output.substr(start, r.output.find(']', start) - start);
}

// Every entry of the run path is relative to the file's own place. An empty entry would be
// the working directory, a library search wherever the program is started.
void expect_relative_run_path(const fs::path& file) {
    const std::string run_path = run_path_of(file);
    size_t start = 0;
    while (!run_path.empty() && start <= run_path.size()) {
        size_t end = run_path.find(':', start);
        if (end == std::string::npos) end = run_path.size();
        EXPECT_TRUE(run_path.compare(start, 7, "$ORIGIN") == 0) << file << ": " << run_path;
        start = end + 1;
    }
}

// What a moved tree must show: the player runs, loads `plugins` (text, then menu), reads the
// data under `data_root`, and its libraries resolve to `host_library`, never the build tree.
void expect_player_runs_from(const fs::path& working_dir, const fs::path& player, const fs::path& host_library,
                             const std::vector<fs::path>& plugins, const fs::path& data_root) {
    const run_result r = run_moved_player(working_dir, player, "--headless --frames 5 --camera none --debug");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    for (const fs::path& plugin : plugins)
        EXPECT_NE(r.output.find("tavo: debug: plug-in " + plugin.string() + "\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("tavo: debug: data root " + data_root.string() + "\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(PLINK_BUILD_DIR), std::string::npos) << r.output;

    EXPECT_EQ(resolved_by_ldd(player, "libtavo-host.so"), host_library.string());
    for (const fs::path& plugin : plugins)
        EXPECT_EQ(resolved_by_ldd(plugin, "libtavo-host.so"), host_library.string()) << plugin;
    for (const fs::path& file : {player, host_library}) expect_relative_run_path(file);
    for (const fs::path& plugin : plugins) expect_relative_run_path(plugin);
}

TEST(Install, AMovedInstallRunsItsOwnFiles) {
    const scratch_dir scratch;
    const fs::path first = scratch.root / "first";
    const fs::path moved = scratch.root / "moved";
    const run_result install =
        run_command(std::string(PLINK_CMAKE) + " --install " + quoted(PLINK_BUILD_DIR) + " --prefix " + quoted(first) +
                    " --strip");
    ASSERT_EQ(install.exit_code, 0) << install.output;

    const fs::path bin = PLINK_INSTALL_BINDIR, lib = PLINK_INSTALL_LIBDIR;
    const fs::path tavo_data = TAVO_INSTALL_DATA_DIR, plink_data = PLINK_INSTALL_DATA_DIR;
    for (const fs::path& file : {bin / "plink", bin / "plink-texture", bin / "tavo", lib / "libtavo-host.so",
                                 lib / "libtavo-text.so", lib / "libtavo-menu.so", fs::path(TAVO_INSTALL_SCRIPT_ENGINE),
                                 tavo_data / "scripts/scene.pl",
                                 tavo_data / "bin/scene.pl", tavo_data / "media/katrel.jpg", plink_data / "drop.tga",
                                 plink_data / "zentrax2.tga", plink_data / "vp_plink.glsl"})
        EXPECT_TRUE(fs::is_regular_file(first / file)) << file;
    EXPECT_FALSE(fs::exists(first / tavo_data / ".pictures")) << "the build's stamp is not data";

    fs::rename(first, moved);
    // Nothing names the build tree, nor the place the install was made in.
    EXPECT_EQ(files_naming(moved, PLINK_BUILD_DIR), std::vector<std::string>{});
    EXPECT_EQ(files_naming(moved, first.string()), std::vector<std::string>{});

    expect_player_runs_from(scratch.root, moved / bin / "tavo", moved / lib / "libtavo-host.so",
                            {moved / lib / "libtavo-text.so", moved / lib / "libtavo-menu.so"}, moved / tavo_data);

    // --root still decides over the data beside the player.
    const fs::path other_root = scratch.root / "other-root";
    fs::create_directories(other_root);
    const run_result rooted =
        run_moved_player(scratch.root, moved / bin / "tavo", "--headless --frames 1 --camera none --debug --root " + quoted(other_root));
    EXPECT_EQ(rooted.exit_code, 0) << rooted.output;
    EXPECT_NE(rooted.output.find("tavo: debug: data root " + other_root.string() + "\n"), std::string::npos)
        << rooted.output;

    for (const fs::path& program : {bin / "plink", bin / "plink-texture"}) expect_relative_run_path(moved / program);

    // plink finds its pictures and programs beside itself when the working directory has
    // none: run from another folder, it draws.
    const fs::path shot = scratch.root / "plink-shot.png";
    const run_result plink =
        run_moved_player(scratch.root, moved / bin / "plink", "--headless --frames 3 --screenshot " + quoted(shot));
    EXPECT_EQ(plink.exit_code, 0) << plink.output;
    std::error_code missing;
    EXPECT_GT(fs::file_size(shot, missing), 0u) << plink.output;
}

TEST(Install, AMovedBuildTreeRunsItsOwnFiles) {
    // The part of the build tree the player needs, copied to another place as it is laid out.
    const scratch_dir scratch;
    const fs::path build = PLINK_BUILD_DIR;
    const fs::path tree = scratch.root / "tree";
    const auto moved = [&](const fs::path& built) { return tree / built.lexically_relative(build); };
    for (const fs::path& built : {fs::path(TAVO_PLAYER), fs::path(TAVO_HOST_LIBRARY), fs::path(PLINK_LOG_LIBRARY),
                                 fs::path(TAVO_TEXT_PLUGIN), fs::path(TAVO_MENU_PLUGIN), fs::path(TAVO_SCRIPT_ENGINE)}) {
        fs::create_directories(moved(built).parent_path());
        fs::copy_file(built, moved(built));
    }
    fs::copy(TAVO_DATA_DIR, moved(TAVO_DATA_DIR), fs::copy_options::recursive);

    EXPECT_EQ(files_naming(tree, PLINK_BUILD_DIR), std::vector<std::string>{});
    expect_player_runs_from(scratch.root, moved(TAVO_PLAYER), moved(TAVO_HOST_LIBRARY),
                            {moved(TAVO_TEXT_PLUGIN), moved(TAVO_MENU_PLUGIN)}, moved(TAVO_DATA_DIR));
}

}  // namespace
