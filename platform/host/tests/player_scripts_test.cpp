// Hostile scripts in a data root, through the real player with both plug-ins: the menus'
// script (scripts/scene.pl) and the text scene's (bin/scene.pl) are loaded as the
// presentation starts. Each escape is refused with a line naming the file, nothing it asked
// for happens, and the frames are drawn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "escape_routes.h"
#include "player_test_support.h"

namespace {

namespace fs = std::filesystem;

class scratch_root {
public:
    scratch_root() : path_(fs::temp_directory_path() / ("tavo-scripts-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_ / "scripts");
        fs::create_directories(path_ / "bin");
    }
    ~scratch_root() { fs::remove_all(path_); }
    scratch_root(const scratch_root&) = delete;
    scratch_root& operator=(const scratch_root&) = delete;

    void write_both(const std::string& text) const {
        for (const char* file : {"scripts/scene.pl", "bin/scene.pl"}) std::ofstream(path_ / file) << text;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct script_case {
    std::string what;
    std::string script;
    std::string says;
    // What a hog may be ended by instead in an AddressSanitizer build, where the engine's own
    // limit cannot act first (deeper C frames, no address-space limit): the engine going
    // down, named.
    std::string or_says = {};
};

std::vector<script_case> cases() {
    std::vector<script_case> all;
    for (const query_test::escape& e : query_test::escapes) all.push_back({e.route, e.script, e.says});
    // What would bring the engine down, or hold it: a term too deep to print, one builtin
    // that would take gigabytes.
    all.push_back({"a term too deep to print",
                   "deep(0, a) :- !.\ndeep(N, f(T)) :- N1 is N - 1, deep(N1, T).\n"
                   ":- deep(1000000, T), format(atom(_), \"~w\", [T]).\n",
                   "C-stack", "the script engine of"});
    all.push_back({"one builtin that takes gigabytes", ":- format(atom(_), \"~*c\", [1000000000, 0'x]).\n", "gave up",
                   "the script engine of"});
    return all;
}

TEST(PlayerScripts, HostileScriptsInBothFilesAreRefusedAndTheShowGoesOn) {
    const scratch_root root;
    const std::string target = (root.path() / "escaped").string();
    for (const script_case& c : cases()) {
        SCOPED_TRACE(c.what);
        root.write_both(query_test::with_target(c.script, target));
        const fs::path shot = root.path() / "shot.png";
        fs::remove(shot);
        const run_result r = run_player("--root " + root.path().string() +
                                        " --headless --frames 3 --step 0.1 --camera none --screenshot " + shot.string());
        EXPECT_EQ(r.exit_code, 0) << r.output;
        for (const char* file : {"scripts/scene.pl", "bin/scene.pl"})
            EXPECT_NE(r.output.find((root.path() / file).string()), std::string::npos) << file << "\n" << r.output;
        EXPECT_EQ(count_of(r.output, "dvquery: cannot load script"), 2u) << r.output;
        std::size_t said = count_of(r.output, c.says);
#if defined(__SANITIZE_ADDRESS__)
        if (!c.or_says.empty()) said += count_of(r.output, c.or_says);
#endif
        EXPECT_EQ(said, 2u) << r.output;
        std::error_code error;
        EXPECT_GT(fs::file_size(shot, error), 0u) << "no frame was drawn";
        EXPECT_FALSE(fs::exists(target));
    }
}

}  // namespace
