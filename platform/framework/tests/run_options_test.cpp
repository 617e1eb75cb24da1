// The switches every program built on the framework reads.
#include <gtest/gtest.h>

#include <vector>

#include "framework/run_options.h"

namespace framework {
namespace {

// A program name goes first, so `args` sit at index 1 onward, where command-line arguments sit.
bool Parse(const std::vector<const char*>& args, RunOptions* o, std::string* error) {
    std::vector<const char*> argv = {"program"};
    for (const char* a : args) argv.push_back(a);
    return ParseRunOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(RunOptions, ReadsEverySwitch) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--frames", "30", "--fixed-step", "0.04", "--screenshot", "out.PNG", "--hidden"}, &o, &error)) << error;
    EXPECT_EQ(o.frames, 30);
    EXPECT_DOUBLE_EQ(o.fixedStep, 0.04);
    EXPECT_EQ(o.screenshot, "out.PNG");
    EXPECT_TRUE(o.hidden);
    EXPECT_FALSE(o.headless);
    // Unattended holds for this set of switches and does not hold for the empty command line
    // below.
    EXPECT_TRUE(o.Unattended());

    // `o` still holds the values from the first parse, yet frames comes back as -1, so a
    // successful parse starts again from the defaults.
    ASSERT_TRUE(Parse({}, &o, &error));
    EXPECT_EQ(o.frames, -1);
    EXPECT_LT(o.fixedStep, 0);
    EXPECT_FALSE(o.Unattended());
    ASSERT_TRUE(Parse({"--headless"}, &o, &error));
    EXPECT_TRUE(o.headless);
}

TEST(RunOptions, HelpIsAskedForWithEitherSpelling) {
    for (const char* help : {"--help", "-h"}) {
        RunOptions o;
        std::string error;
        ASSERT_TRUE(Parse({"--frames", "3", help}, &o, &error)) << error;
        EXPECT_TRUE(o.help);
    }
    RunOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--frames", "3"}, &o, &error));
    EXPECT_FALSE(o.help);
    // A bad switch beside it is still an error.
    EXPECT_FALSE(Parse({"--help", "--bogus"}, &o, &error));
    EXPECT_NE(error.find("--bogus"), std::string::npos) << error;
}

TEST(RunOptions, RejectsBadInputAndLeavesTheOptionsAlone) {
    // The cases are: missing value, negative count, trailing characters, NaN step, negative step,
    // a screenshot name that is not PNG, screenshot without a name, unknown switch, stray word.
    // Upper-case ".PNG" was accepted above.
    const std::vector<std::vector<const char*>> bad = {
        {"--frames"}, {"--frames", "-1"}, {"--frames", "3x"}, {"--fixed-step", "nan"}, {"--fixed-step", "-0.5"},
        {"--screenshot", "shot.jpg"}, {"--screenshot"}, {"--fullscreen"}, {"stray"},
    };
    for (const auto& args : bad) {
        RunOptions o;
        o.frames = 7;
        std::string error;
        EXPECT_FALSE(Parse(args, &o, &error)) << args[0];
        EXPECT_FALSE(error.empty());
        // `frames` was preset to 7 and stays 7, so a failed parse leaves the options as they were.
        EXPECT_EQ(o.frames, 7);
    }
}

}  // namespace
}  // namespace framework
