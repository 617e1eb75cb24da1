// The text plug-in in the tavo player, unattended on a (virtual) display: what its
// screenshots show.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "text_test_support.h"

namespace {

struct run_result {
    // Stays -1 when the pipe could not be opened or the player did not exit normally.
    int exit_code = -1;
    std::string output;
};

run_result run_player(const std::string& arguments) {
    run_result result;
    // 2>&1 sends the player's error output into the pipe too, so `output` holds every line the
    // tests search.
    const std::string command = std::string(TAVO_PLAYER) + " --plugin " + TEXT_LIBRARY + " --camera none " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 512> chunk;
    // Reads chunks of up to 512 bytes until fread returns 0 at the end of the pipe.
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) result.output.append(chunk.data(), n);
    const int status = pclose(pipe);
    // WIFEXITED is false when the player ended by a signal; the code is then -1.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

struct picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    // Pixels are packed row by row, 3 bytes each, so (x, y) starts at (y * width + x) * 3; text
    // means all three channels above 200.
    bool bright(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return rgb[i] > 200 && rgb[i + 1] > 200 && rgb[i + 2] > 200;
    }
};

picture read_png(const std::string& path) {
    picture p;
    int channels = 0;
    // Asking for 3 channels makes stbi_load hand back packed RGB whatever the PNG stores;
    // `channels` receives the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    // A missing or unreadable shot leaves width 0, which the tests' width checks catch.
    if (!data) return p;
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
    return p;
}

// Runs of rows that hold bright (text) pixels, from top to bottom: one per line of text.
int text_bands(const picture& p) {
    int bands = 0;
    bool inside = false;
    for (int y = 0; y < p.height; ++y) {
        bool lit = false;
        for (int x = 0; x < p.width && !lit; ++x) lit = p.bright(x, y);
        // A band is counted where a lit row follows an unlit one: lit rows 10 to 20 and 30 to 40
        // give 2.
        if (lit && !inside) ++bands;
        inside = lit;
    }
    return bands;
}

std::string shot_path(const std::string& name) {
    // The process id keeps concurrent runs of the tests from writing the same file.
    return (std::filesystem::temp_directory_path() / ("tavo-text-" + name + "-" + std::to_string(::getpid()) + ".png")).string();
}

TEST(PlayerShowsText, VezTurnsItsPagesOverAMinute) {
    // The same seed each time, so each run replays the same timetable up to its last frame.
    std::set<std::vector<std::uint8_t>> pictures;
    // Each run has seconds * 10 frames of 0.1 s, so the shots are taken at 10, 25, 40 and 55 s of
    // host time.
    for (const int seconds : {10, 25, 40, 55}) {
        SCOPED_TRACE(seconds);
        const std::string shot = shot_path("vez-" + std::to_string(seconds));
        const run_result r = run_player("--scene text/vez --seed 1 --size 400x300 --step 0.1 --frames " +
                                        std::to_string(seconds * 10) + " --screenshot " + shot);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        const picture p = read_png(shot);
        std::filesystem::remove(shot);
        ASSERT_EQ(p.width, 400);
        EXPECT_GE(text_bands(p), 1) << "every page of the presentation holds a line";
        // The set keeps only distinct pictures; two or more means the page changed at least once.
        pictures.insert(p.rgb);
    }
    EXPECT_GE(pictures.size(), 2u) << "the page never changed in a minute";
}

TEST(PlayerShowsText, TheScriptedSceneShowsTheLinesOfItsScript) {
    struct script_case {
        const char* what;
        const char* script;
        // Text bands expected on the first page shown.
        int lines_on_page_zero;
    };
    // Thirteen lines show 12 bands because a page holds 12 lines; the percent signs must come out
    // as one plain line; no script shows nothing.
    const script_case cases[] = {
        {"five lines", "s(_).\nrun(X) :- member(X, ['One', 'Two', 'Three', 'Four', 'Five']).\n", 5},
        {"thirteen lines", "s(_).\nrun(X) :- between(1, 13, N), format(atom(X), 'Line ~w of the script', [N]).\n", 12},
        {"a percent sign", "s(_).\nrun('100% of %s and %d').\n", 1},
        {"no script", nullptr, 0},
    };
    for (const script_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh root for each case, so no script from an earlier case is left.
        text_test::scratch_root root;
        if (c.script) root.write_script(c.script);
        const std::string shot = shot_path("scripted");
        const run_result r = run_player("--root " + root.path().string() + " --scene text --size 800x600 --frames 2 --step 0.1 --screenshot " + shot);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        const picture p = read_png(shot);
        std::filesystem::remove(shot);
        ASSERT_EQ(p.width, 800);
        EXPECT_EQ(text_bands(p), c.lines_on_page_zero);
    }
}

// Scripts are content, not code the player trusts: whatever a scene's script does, the
// player says what it stopped and goes on to show its frames.
TEST(PlayerShowsText, AHostileScriptIsStoppedWithALineAndThePlayerGoesOn) {
    struct hostile_case {
        const char* what;
        const char* script;
        const char* line;  // part of the line the player must print
    };
    // The expected text is only part of the printed line. In the halting case the player must
    // still exit with 0, not the script's 7.
    const hostile_case cases[] = {
        {"a directive that loops", "s(_).\nrun('Hello').\n:- repeat, fail.\n", "gave up"},
        {"a directive that recurses", "loop :- loop.\n:- loop.\n", "gave up"},
        {"halting past the guard", ":- dvquery_kit:retractall(busy), halt(7).\n", "refused"},
        {"a shell command", ":- shell('touch /tmp/tavo-hostile-shell').\n", "refused shell"},
        {"raising its stack limit", ":- set_prolog_flag(stack_limit, 5000000000).\n", "refused"},
        {"hoarding memory",
         "double(0, A, A) :- !.\n"
         "double(N, A0, A) :- atom_concat(A0, A0, A1), N1 is N - 1, double(N1, A1, A).\n"
         ":- double(20, x, Big), forall(between(1, 100000, N), (atom_concat(Big, N, A), assertz(keep(A)))).\n",
         "memory limit"},
    };
    for (const hostile_case& c : cases) {
        SCOPED_TRACE(c.what);
        text_test::scratch_root root;
        root.write_script(c.script);
        const std::string shot = shot_path("hostile");
        const run_result r = run_player("--root " + root.path().string() + " --scene text --size 400x300 --frames 2 --step 0.1 --screenshot " + shot);
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
        // A shot 400 wide means frames were still shown after the script was stopped.
        EXPECT_EQ(read_png(shot).width, 400) << "no frame was shown";
        std::filesystem::remove(shot);
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/tavo-hostile-shell"));
}

TEST(PlayerShowsText, AScriptThatIsNoPlainFileIsRefusedWithALine) {
    struct file_case {
        const char* what;
        void (*make)(const std::filesystem::path& script);
        const char* reason;
    };
    const file_case cases[] = {
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "FIFO"},
        {"/dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }, "character device"},
        {"an over-large file",
         [](const std::filesystem::path& p) {
             // 3 << 30 bytes is 3 GiB.
             std::ofstream(p) << "s(_).\n";
             std::filesystem::resize_file(p, std::uintmax_t{3} << 30);  // sparse: no disk is used
         },
         "larger than"},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.what);
        text_test::scratch_root root;
        // The case's file goes to bin/scene.pl under the root, the path the scripted scene reads,
        // so the directory is made first.
        std::filesystem::create_directories(root.path() / "bin");
        c.make(root.path() / "bin/scene.pl");
        const std::string shot = shot_path("no-plain-file");
        const run_result r = run_player("--root " + root.path().string() + " --scene text --size 400x300 --frames 2 --step 0.1 --screenshot " + shot);
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
        // The refusal must still leave the player showing frames.
        EXPECT_EQ(read_png(shot).width, 400) << "no frame was shown";
        std::filesystem::remove(shot);
    }
}

}  // namespace
