// plink's command line, run as a user runs it: a bad switch ends it at once with one line
// naming the switch and exit code 2; --help prints the usage and ends with 0. Nothing here
// needs a display: the command line is read before any window or device is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace {

struct BadSwitch {
    std::vector<std::string> args;
    std::vector<std::string> named;  // what the line must name: the switch, and a bad value
};

TEST(PlinkCommandLine, ABadSwitchEndsItWithOneLineNamingIt) {
    const BadSwitch cases[] = {
        {{"--bogus"}, {"--bogus"}},
        {{"--frames", "abc"}, {"--frames", "abc"}},
        {{"--frames", "-5"}, {"--frames", "-5"}},
        {{"--frames", "3x"}, {"--frames", "3x"}},
        {{"--fixed-step", "-1"}, {"--fixed-step", "-1"}},
        {{"--fixed-step", "nan"}, {"--fixed-step", "nan"}},
        {{"--frames"}, {"--frames"}},  // no value at all
        {{"--frames", "3", "--screenshot"}, {"--screenshot"}},
        {{"--screenshot", "shot.jpg"}, {"--screenshot", "shot.jpg"}},
        {{"--frames", "3", "stray"}, {"stray"}},
        {{"--hidden", "-x"}, {"-x"}},
    };
    const program_run::ScratchDir scratch("plink-command-line");
    for (const BadSwitch& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const program_run::Outcome o = program_run::Run(PLINK_PROGRAM, c.args, scratch.Path());
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.out, "");
        // One line, and nothing else: no usage screen, no window title, no pictures loaded.
        const std::vector<std::string> lines = o.ErrLines();
        ASSERT_EQ(lines.size(), 1u) << o.err;
        EXPECT_EQ(o.err.back(), '\n');
        EXPECT_EQ(lines[0].rfind("plink: ", 0), 0u) << lines[0];
        for (const std::string& name : c.named) EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("--help"), std::string::npos) << "points to the usage: " << lines[0];
    }
}

TEST(PlinkCommandLine, HelpPrintsTheUsageAndEndsWell) {
    const program_run::ScratchDir scratch("plink-help");
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        // Whatever else is on the line, help is all that is done.
        const program_run::Outcome o = program_run::Run(PLINK_PROGRAM, {"--frames", "1", help}, scratch.Path());
        EXPECT_EQ(o.exitCode, 0);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out.rfind("Usage: plink", 0), 0u) << o.out;
        for (const char* name : {"--frames N", "--fixed-step S", "--screenshot FILE", "--hidden", "--headless", "--help",
                                 "--record FILE", "--encoder NAME"})
            EXPECT_NE(o.out.find(name), std::string::npos) << name;
        EXPECT_EQ(o.out.find("unknown"), std::string::npos) << o.out;
    }
}

}  // namespace

// Without a display and without --headless there is nothing to open a window on: one line
// says so and what to do, and the exit code is 1.
TEST(PlinkCommandLine, WithoutADisplayItSaysSoAndEndsWithOne) {
    const program_run::ScratchDir scratch("plink-no-display");
    const char* const names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : names) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        ::unsetenv(name);
    }
    const program_run::Outcome o = program_run::Run(PLINK_PROGRAM, {"--frames", "2"}, scratch.Path());
    for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_NE(o.err.find("no display to open a window on"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("--headless"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("XDG_RUNTIME_DIR"), std::string::npos) << o.err;
}
