// The player without a display: its command line, and the clear errors it ends with.
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>

#include <string>
#include <vector>

#include "../player/player_options.h"
#include "player_test_support.h"

namespace {

// Names the test plug-in the build supplies as TEST_PLUGIN, with its entry load_test; the runs
// below need this pair to find scene test/quad.
std::string plugin_arguments() { return std::string("--plugin ") + TEST_PLUGIN + " --entry load_test"; }

TEST(PlayerOptions, ReadsTheSwitches) {
    // argv carries the program name "tavo" as its first element, as a real command line does.
    const char* argv[] = {"tavo",   "--root",   "/data",          "--plugin", "tavo-text", "--plugin", "x.so",
                          "--entry", "start",   "--scene",        "menu/dots", "--frames", "3",        "--step",
                          "0.5",    "--input",  "2.5:key:space",  "--input",  "0:arrow:down", "--size", "640x480"};
    tavo::player_options o;
    std::string error;
    ASSERT_TRUE(tavo::parse_player_options(static_cast<int>(std::size(argv)), argv, &o, &error)) << error;
    EXPECT_EQ(o.root, "/data");
    // A --plugin with no --entry after it keeps an empty entry; --entry start belongs to x.so, the
    // plug-in just before it.
    ASSERT_EQ(o.plugins.size(), 2u);
    EXPECT_EQ(o.plugins[0].library, "tavo-text");
    EXPECT_EQ(o.plugins[0].entry, "");
    EXPECT_EQ(o.plugins[1].entry, "start");
    EXPECT_EQ(o.scene, "menu/dots");
    EXPECT_EQ(o.run.frames, 3);
    EXPECT_DOUBLE_EQ(o.run.fixedStep, 0.5);
    EXPECT_TRUE(o.run.hidden);  // a run that ends by itself is not shown
    // Two --input switches give two inputs in command-line order; "2.5:key:space" splits at its
    // colons into time 2.5, device key and value space.
    ASSERT_EQ(o.inputs.size(), 2u);
    EXPECT_DOUBLE_EQ(o.inputs[0].time, 2.5);
    EXPECT_EQ(o.inputs[0].device, "key");
    EXPECT_EQ(o.inputs[0].value, "space");
    EXPECT_EQ(o.width, 640u);
    EXPECT_EQ(o.height, 480u);
}

TEST(PlayerOptions, RefusesBadValues) {
    const std::vector<std::vector<const char*>> bad = {
        {"tavo", "--entry", "load_text"},      // no plug-in before it
        {"tavo", "--input", "soon:key:space"}, {"tavo", "--input", "1:key"}, {"tavo", "--input", "-1:key:space"},
        {"tavo", "--frames", "-2"},            {"tavo", "--step", "x"},      {"tavo", "--screenshot", "shot.jpg"},
        {"tavo", "--size", "big"},             {"tavo", "--plugin"},         {"tavo", "--wat"},
    };
    for (const auto& argv : bad) {
        tavo::player_options o;
        std::string error;
        // Only refusal and a non-empty error are checked here; argv[1], the switch, tells the
        // cases apart when one fails.
        EXPECT_FALSE(tavo::parse_player_options(static_cast<int>(argv.size()), argv.data(), &o, &error)) << argv[1];
        EXPECT_FALSE(error.empty());
    }
}

TEST(Player, HelpExplainsTheSwitches) {
    // Help exits with 0, and its text names switches together with their argument forms.
    const run_result r = run_player("--help");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.output.find("--plugin LIB"), std::string::npos);
    EXPECT_NE(r.output.find("--input T:DEVICE:VALUE"), std::string::npos);
}

// Without a display and without --headless there is nothing to open a window on: one line
// says so and what to do, and the exit code is 1.
TEST(Player, WithoutADisplayItSaysSoAndEndsWithOne) {
    // env -u clears every display variable, so the player finds no display; --camera none sets no
    // camera.
    const run_result r = run_command("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(TAVO_PLAYER) +
                                     " " + plugin_arguments() + " --scene test/quad --frames 2 --camera none");
    // A run that cannot open a window exits with 1; a bad switch exits with 2, as the next test
    // shows.
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find("no display to open a window on"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("XDG_RUNTIME_DIR"), std::string::npos) << r.output;
}

TEST(Player, ABadSwitchEndsItWithOneLineNamingIt) {
    struct bad_switch {
        std::string arguments;
        std::vector<std::string> named;  // the switch, and a bad value
    };
    // Each case runs the real player; named lists what its single line must contain.
    const bad_switch cases[] = {
        {"--bogus", {"--bogus"}},
        {"--frames abc", {"--frames", "abc"}},
        {"--frames -5", {"--frames", "-5"}},
        {"--step -1", {"--step", "-1"}},
        {"--fixed-step soon", {"--fixed-step", "soon"}},
        {"--frames", {"--frames"}},
        {"--scene text --screenshot", {"--screenshot"}},
        {"--screenshot shot.gif", {"--screenshot", "shot.gif"}},
        {"--size 10x10", {"--size", "10x10"}},
        {"--input 1:key", {"--input", "1:key"}},
        {"--seed many", {"--seed", "many"}},
        {"--scene text stray", {"stray"}},
    };
    for (const bad_switch& c : cases) {
        SCOPED_TRACE(c.arguments);
        const run_result r = run_player(c.arguments);
        EXPECT_EQ(r.exit_code, 2);
        // One line and nothing else: no usage screen, no plug-in loaded.
        ASSERT_FALSE(r.output.empty());
        // The first newline being the last byte means exactly one line, ended by a newline.
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
        // rfind at position 0 can match only at the start, so the line must begin with "tavo: ".
        EXPECT_EQ(r.output.rfind("tavo: ", 0), 0u) << r.output;
        // Every switch and bad value listed must appear in the line; "--scene text stray" names
        // only "stray", the argument that was not expected.
        for (const std::string& name : c.named) EXPECT_NE(r.output.find(name), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--help"), std::string::npos) << "points to the usage: " << r.output;
    }
}

// Runs that get past the command line but lack a library, an entry or a scene, with --bogus as the
// one command-line case among them; only a non-zero exit and a part of the message are checked.
TEST(Player, EndsWithAClearErrorWhenSomethingIsMissing) {
    struct error_case {
        std::string arguments;
        std::string says;
    };
    const error_case cases[] = {
        {"--plugin /nowhere/libtavo-menu.so --frames 1", "no plug-in library \"/nowhere/libtavo-menu.so\""},
        {"--plugin tavo-no-such-plugin --frames 1", "no plug-in library \"tavo-no-such-plugin\""},
        {std::string("--plugin ") + TEST_PLUGIN + " --frames 1", "which entry to call"},
        {std::string("--plugin ") + TEST_PLUGIN + " --entry load_nothing --frames 1", "has no entry \"load_nothing\""},
        {plugin_arguments() + " --scene test/none --frames 1", "no scene is registered as \"test/none\""},
        {"--bogus", "unknown argument"},
    };
    for (const auto& c : cases) {
        const run_result r = run_player(c.arguments);
        EXPECT_NE(r.exit_code, 0) << c.arguments;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
    }
    // The unknown scene's message names what is registered.
    const run_result r = run_player(plugin_arguments() + " --scene test/none --frames 1");
    EXPECT_NE(r.output.find("test/quad"), std::string::npos) << r.output;
}

// --quiet leaves out notes and the plug-ins' greetings but keeps what went wrong; --debug
// adds debugging lines. A greeting keeps its words and its stream, standard output.
TEST(Player, QuietAndDebugChooseTheLinesShown) {
    // A directory unique to this process and left empty, so scene text/vez finds neither a
    // presenter text nor a script in it.
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / ("tavo-quiet-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    const std::string run = "--root " + root.string() + " --scene text/vez --frames 1 --headless --camera none";
    const std::string note = "tavo: note: no presenter text \"" + (root / "text/vez.txt").string() + "\"";
    const std::string warning = "dvquery: cannot load script";  // the scene's script is not in the empty root
    const std::string greeting = "Loading (tavo) text \n";
    const std::string debug = "tavo: debug: data root " + root.string() + "\n";
    // Which of the four lines each set of switches must show: --quiet drops the note and the
    // greeting but keeps the warning, and --quiet with --debug shows all four, just as --debug
    // alone does.
    struct Case {
        const char* switches;
        bool note, warning, greeting, debug;
    } const cases[] = {
        {"", true, true, true, false},
        {"--quiet", false, true, false, false},
        {"--debug", true, true, true, true},
        {"--quiet --debug", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        const run_result r = run_player(run + " " + c.switches);
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(r.output.find(note) != std::string::npos, c.note) << r.output;
        EXPECT_EQ(r.output.find(warning) != std::string::npos, c.warning) << r.output;
        EXPECT_EQ(r.output.find(greeting) != std::string::npos, c.greeting) << r.output;
        EXPECT_EQ(r.output.find(debug) != std::string::npos, c.debug) << r.output;
    }
    // run_command sends standard error to the pipe for the whole command, but the inner
    // 2>/dev/null drops the player's standard error first, so only standard output is caught.
    const run_result greeted = run_command(std::string(TAVO_PLAYER) + " " + run + " 2>/dev/null");
    EXPECT_NE(greeted.output.find(greeting), std::string::npos) << "the greeting is on standard output:\n" << greeted.output;
    // Removed only after every run, this last one included.
    std::filesystem::remove_all(root);
}

}  // namespace
