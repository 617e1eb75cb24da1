// The one reader of switches: the shared run switches and a program's own in one table, read
// in one pass, with the exact line each refusal is.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/command_line.h"
#include "framework/number_text.h"
#include "switch_cases.h"

namespace framework {
namespace {

// What a small program with switches of its own reads: every kind of switch the table has.
struct Read {
    // These defaults must equal RunOptions' own, because an empty command line is expected to read
    // as Read{}.
    int frames = -1;
    double fixedStep = -1.0;
    std::string screenshot;
    bool hidden = false, headless = false, help = false;
    unsigned seed = 0;
    std::string name;
    bool list = false;
    bool quiet = false, debug = false;

    // The defaulted == compares every field, so a case fails on any one field read wrongly.
    bool operator==(const Read&) const = default;
};
// Cases state only the fields they change, through With.
constexpr auto With = switch_cases::With<Read>;

// Printing a Read lets a failed EXPECT_EQ show both values field by field.
std::ostream& operator<<(std::ostream& out, const Read& r) {
    return out << "frames " << r.frames << ", step " << r.fixedStep << ", screenshot \"" << r.screenshot << "\", hidden "
               << r.hidden << ", headless " << r.headless << ", help " << r.help << ", seed " << r.seed << ", name \""
               << r.name << "\", list " << r.list << ", quiet " << r.quiet << ", debug " << r.debug;
}

// Reads `args` with the shared switches, --seed N, --name TEXT, --list and --step as another
// spelling of --fixed-step; `reworded` words --screenshot's refusal as the player does.
bool ReadSwitches(const std::vector<const char*>& args, Read* read, std::string* error, bool reworded = false) {
    // The CommandLine built over RunOptions already knows the shared switches. The chained calls
    // below add this program's own switches to the same table.
    RunOptions run;
    CommandLine switches(&run);
    // With the alias, --step fills --fixed-step, yet a refusal names the spelling typed ("--step
    // needs seconds…").
    switches.Alias("--step", "--fixed-step")
        .Value("--seed", "needs a whole number",
               [read](const GivenSwitch& given, std::string* why) {
                   // ParseNumber into the unsigned seed rejects "many" and "-3". Refuse writes the
                   // standard line "--seed needs a whole number, not \"many\"" and returns false.
                   if (!ParseNumber(given.value, &read->seed)) return given.Refuse(why);
                   return true;
               })
        .Text("--name", &read->name)
        .Flag("--list", &read->list);
    // Reword replaces only the words after the switch name. The "not \"…\"" tail stays.
    if (reworded) switches.Reword("--screenshot", "needs a .png or .bmp file");
    // The program name goes in front as argv[0], so the switches start at argv[1].
    const std::vector<const char*> argv = switch_cases::CommandLineOf("program", args);
    const bool ok = switches.Read(static_cast<int>(argv.size()), argv.data(), error);
    // The run options are copied even when Read fails, so a test can see what was read before a
    // refusal.
    read->frames = run.frames;
    read->fixedStep = run.fixedStep;
    read->screenshot = run.screenshot;
    read->hidden = run.hidden;
    read->headless = run.headless;
    read->help = run.help;
    read->quiet = run.quiet;
    read->debug = run.debug;
    return ok;
}

TEST(CommandLine, ReadsTheSharedSwitchesAndTheProgramsOwnTogether) {
    struct Case {
        std::vector<const char*> args;
        Read expected;
    };
    const Case cases[] = {
        {{}, Read{}},
        {{"--frames", "30", "--fixed-step", "0.04", "--screenshot", "out.PNG", "--hidden", "--headless"},
         With([](Read& r) { r.frames = 30; r.fixedStep = 0.04; r.screenshot = "out.PNG"; r.hidden = r.headless = true; })},
        {{"--seed", "7", "--frames", "0", "--list", "--name", "x y"},
         With([](Read& r) { r.seed = 7; r.frames = 0; r.list = true; r.name = "x y"; })},
        {{"--quiet"}, With([](Read& r) { r.quiet = true; })},
        {{"--debug", "--quiet"}, With([](Read& r) { r.debug = r.quiet = true; })},
        {{"--step", "0.5"}, With([](Read& r) { r.fixedStep = 0.5; })},
        {{"--screenshot", "a.bmp", "--fixed-step", "0"}, With([](Read& r) { r.screenshot = "a.bmp"; r.fixedStep = 0; })},
        {{"-h"}, With([](Read& r) { r.help = true; })},
        {{"--help", "--frames", "2"}, With([](Read& r) { r.help = true; r.frames = 2; })},
        // A value is the next argument, whatever it looks like.
        {{"--name", "--frames", "--frames", "4"}, With([](Read& r) { r.name = "--frames"; r.frames = 4; })},
        // A later switch overrides an earlier one.
        {{"--frames", "3", "--step", "1", "--frames", "5", "--fixed-step", "2"},
         With([](Read& r) { r.frames = 5; r.fixedStep = 2; })},
    };
    for (const Case& c : cases) {
        // The trace shows the arguments of the failing case.
        SCOPED_TRACE(switch_cases::Shown(c.args));
        Read read;
        std::string error;
        EXPECT_TRUE(ReadSwitches(c.args, &read, &error)) << error;
        EXPECT_EQ(read, c.expected);
    }
}

TEST(CommandLine, ABadSwitchIsOneLineNamingItAsTyped) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    // The refusal line is the switch as typed, the rule, and the value in quotes. Overflow
    // ("99999999999"), empty values, nan, inf and negatives are all refused. An empty argument
    // counts as unknown.
    const Case cases[] = {
        {{"--frames", "3x"}, "--frames needs a count of 0 or more, not \"3x\""},
        {{"--frames", "-1"}, "--frames needs a count of 0 or more, not \"-1\""},
        {{"--frames", ""}, "--frames needs a count of 0 or more, not \"\""},
        {{"--frames", "99999999999"}, "--frames needs a count of 0 or more, not \"99999999999\""},
        {{"--fixed-step", "nan"}, "--fixed-step needs seconds of 0 or more, not \"nan\""},
        {{"--fixed-step", "inf"}, "--fixed-step needs seconds of 0 or more, not \"inf\""},
        {{"--fixed-step", "-0.5"}, "--fixed-step needs seconds of 0 or more, not \"-0.5\""},
        {{"--step", "soon"}, "--step needs seconds of 0 or more, not \"soon\""},
        {{"--screenshot", "shot.jpg"}, "--screenshot writes .png or .bmp files, not \"shot.jpg\""},
        {{"--screenshot", "png"}, "--screenshot writes .png or .bmp files, not \"png\""},
        {{"--seed", "many"}, "--seed needs a whole number, not \"many\""},
        {{"--seed", "-3"}, "--seed needs a whole number, not \"-3\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--hidden", "--step"}, "--step needs a value"},
        {{"--name"}, "--name needs a value"},
        {{"--fullscreen"}, "unknown argument \"--fullscreen\""},
        {{"--debug=1"}, "unknown argument \"--debug=1\""},
        {{"--list", "x"}, "unknown argument \"x\""},
        {{"--frames", "3", "stray"}, "unknown argument \"stray\""},
        {{""}, "unknown argument \"\""},
        // The first bad switch is the one said.
        {{"--bogus", "--frames", "x"}, "unknown argument \"--bogus\""},
        {{"--frames", "x", "--bogus"}, "--frames needs a count of 0 or more, not \"x\""},
        {{"--help", "--bogus"}, "unknown argument \"--bogus\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(switch_cases::Shown(c.args));
        Read read;
        std::string error;
        EXPECT_FALSE(ReadSwitches(c.args, &read, &error));
        EXPECT_EQ(error, c.says);
    }
}

TEST(CommandLine, AProgramWordsARefusalItsOwnWay) {
    Read read;
    std::string error;
    EXPECT_FALSE(ReadSwitches({"--screenshot", "shot.gif"}, &read, &error, true));
    EXPECT_EQ(error, "--screenshot needs a .png or .bmp file, not \"shot.gif\"");
    // The extension check ignores case: "shot.Png" passes here, as "out.PNG" does above.
    EXPECT_TRUE(ReadSwitches({"--screenshot", "shot.Png"}, &read, &error, true)) << error;
    EXPECT_EQ(read.screenshot, "shot.Png");
}

TEST(CommandLine, AReaderMaySayALineOfItsOwn) {
    RunOptions run;
    CommandLine switches(&run);
    // The reader writes *why itself, so its line is returned as it stands, in place of "needs a
    // function name".
    switches.Value("--entry", "needs a function name", [](const GivenSwitch&, std::string* why) {
        *why = "--entry names the entry of the --plugin before it; there is none";
        return false;
    });
    const char* argv[] = {"program", "--frames", "2", "--entry", "start", "--hidden"};
    std::string error;
    // Reading stops at the first refusal: --frames 2 before it is applied, and --hidden after it
    // is not.
    EXPECT_FALSE(switches.Read(static_cast<int>(std::size(argv)), argv, &error));
    EXPECT_EQ(error, "--entry names the entry of the --plugin before it; there is none");
    // What came before stays read; nothing after the refusal is.
    EXPECT_EQ(run.frames, 2);
    EXPECT_FALSE(run.hidden);
}

TEST(CommandLine, ATableMistakeIsCaughtWhenTheTableIsMade) {
    RunOptions run;
    bool set = false;
    CommandLine switches(&run);
    // Table mistakes throw std::invalid_argument as the table is built. These are a flag reusing a
    // shared name, an alias taking the name -h that is already taken, and an alias or reword
    // naming an unknown switch.
    EXPECT_THROW(switches.Flag("--hidden", &set), std::invalid_argument);
    EXPECT_THROW(switches.Alias("-h", "--frames"), std::invalid_argument);
    EXPECT_THROW(switches.Alias("--step", "--no-such-switch"), std::invalid_argument);
    EXPECT_THROW(switches.Reword("--no-such-switch", "needs more"), std::invalid_argument);
}

}  // namespace
}  // namespace framework
