// plink's switches as its entry reads them (ParsePlinkOptions): the framework's run switches
// and plink's clip switches in one table, what each command line gives, and the exact line a
// bad one is. (plink_command_line_test runs the program for the exit codes and streams.)
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "plink_options.h"
#include "switch_cases.h"

namespace {

// Checks how ParsePlinkOptions turns a command line into options. Each case puts the switches
// behind the program name, parses them, and flattens the result into a Parsed value that is
// compared whole against the expected one. Parsed's defaults are what an empty line gives, so each
// case's With lambda sets only the fields its line changes. Good lines must parse and match. Bad
// lines must fail with the exact one-line message and leave the options as they were; the second
// test checks this by setting frames to 7 beforehand.
struct Parsed {
    int frames = -1;
    double step = -1.0;
    std::string screenshot;
    bool hidden = false, headless = false, help = false;
    std::optional<std::string> clipFile, clipEncoder;
    int clipFrames = 0;

    // The defaulted comparison covers every field, optionals included, so an absent clip (nullopt)
    // never equals a clip whose encoder is the empty string.
    bool operator==(const Parsed&) const = default;
};
constexpr auto With = switch_cases::With<Parsed>;

// Lets gtest print both sides of a failed EXPECT_EQ field by field; a missing clip file prints as
// "(none)".
std::ostream& operator<<(std::ostream& out, const Parsed& p) {
    return out << "frames " << p.frames << ", step " << p.step << ", screenshot \"" << p.screenshot << "\", hidden "
               << p.hidden << ", headless " << p.headless << ", help " << p.help << ", clip "
               << p.clipFile.value_or("(none)") << " encoder \"" << p.clipEncoder.value_or("") << "\" frames "
               << p.clipFrames;
}

Parsed Of(const plink::PlinkOptions& o) {
    // The clip fields start as nullopt and 0 and are filled only when o.clip holds a value, so a
    // line without --record compares equal to a Parsed that leaves them at their defaults.
    Parsed p{o.run.frames, o.run.fixedStep, o.run.screenshot, o.run.hidden, o.run.headless, o.run.help, {}, {}, 0};
    if (o.clip) {
        p.clipFile = o.clip->file;
        p.clipEncoder = o.clip->encoder;
        p.clipFrames = o.clip->frames;
    }
    return p;
}

bool Parse(const std::vector<const char*>& args, plink::PlinkOptions* o, std::string* error) {
    // The argv is built from the program name and the case's switches, and its size is passed as
    // argc.
    const std::vector<const char*> argv = switch_cases::CommandLineOf("plink", args);
    return plink::ParsePlinkOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

// The step a --record clip gets when no --fixed-step is given: 1/33 s, about 0.0303 s.
constexpr double kMovieFrame = 1.0 / 33;

TEST(PlinkOptions, GoodSwitchesGiveTheirValues) {
    struct Case {
        std::vector<const char*> args;
        Parsed expected;
    };
    const Case cases[] = {
        {{}, Parsed{}},
        {{"--frames", "30", "--fixed-step", "0.04", "--screenshot", "shot.BMP", "--hidden"},
         With([](Parsed& p) { p.frames = 30; p.step = 0.04; p.screenshot = "shot.BMP"; p.hidden = true; })},
        {{"--headless", "--screenshot", "a.png", "--frames", "0"},
         With([](Parsed& p) { p.headless = true; p.screenshot = "a.png"; p.frames = 0; })},
        // A clip: a movie frame's step by default, and a hidden window.
        {{"--record", "c.avi", "--frames", "90"}, With([](Parsed& p) {
             // One --frames 90 gives both the run's frame count and the clip's length; --record
             // without --headless also hides the window.
             p.frames = 90; p.step = kMovieFrame; p.hidden = true;
             p.clipFile = "c.avi"; p.clipEncoder = ""; p.clipFrames = 90;
         })},
        // ... or no window at all, with a step and an encoder of its own.
        {{"--encoder", "rawvideo", "--record", "c.avi", "--frames", "4", "--fixed-step", "0.05", "--headless"},
         With([](Parsed& p) {
             p.frames = 4; p.step = 0.05; p.headless = true;
             p.clipFile = "c.avi"; p.clipEncoder = "rawvideo"; p.clipFrames = 4;
         })},
        // A value is the next argument, whatever it looks like.
        {{"--record", "--frames", "--frames", "2"}, With([](Parsed& p) {
             // The first "--frames" is taken as the file name of --record, so only the second one
             // is read as a switch, and its value 2 is the count.
             p.frames = 2; p.step = kMovieFrame; p.hidden = true;
             p.clipFile = "--frames"; p.clipEncoder = ""; p.clipFrames = 2;
         })},
        // Help is all that is done: the clip switches are not weighed.
        {{"--encoder", "mpeg4", "-h"}, With([](Parsed& p) { p.help = true; })},
        {{"--record", "c.avi", "--help"}, With([](Parsed& p) { p.help = true; })},
    };
    for (const Case& c : cases) {
        // Labels any failure below with the command line of the case.
        SCOPED_TRACE(switch_cases::Shown(c.args));
        plink::PlinkOptions o;
        std::string error;
        // Stops at the first line that fails to parse and shows the parser's message.
        ASSERT_TRUE(Parse(c.args, &o, &error)) << error;
        EXPECT_EQ(Of(o), c.expected);
    }
}

TEST(PlinkOptions, ABadSwitchIsOneLineNamingIt) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--frames", "abc"}, "--frames needs a count of 0 or more, not \"abc\""},
        {{"--frames", "-5"}, "--frames needs a count of 0 or more, not \"-5\""},
        {{"--fixed-step", "nan"}, "--fixed-step needs seconds of 0 or more, not \"nan\""},
        {{"--screenshot", "shot.jpg"}, "--screenshot writes .png or .bmp files, not \"shot.jpg\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "3", "--screenshot"}, "--screenshot needs a value"},
        {{"--record"}, "--record needs a value"},
        {{"--record", "c.avi", "--frames", "4", "--encoder"}, "--encoder needs a value"},
        {{"--bogus"}, "unknown argument \"--bogus\""},
        {{"--hidden", "-x"}, "unknown argument \"-x\""},
        {{"--step", "0.5"}, "unknown argument \"--step\""},  // the player's spelling, not plink's
        {{"--record", ""}, "--record needs a file name, not \"\""},
        {{"--record", "c.avi"}, "--record needs --frames N, the clip's length in frames"},
        {{"--record", "c.avi", "--frames", "0"}, "--frames needs 1 or more frames for a --record clip, not 0"},
        {{"--record", "c.avi", "--frames", "4", "--fixed-step", "0"},
         "--fixed-step needs seconds above 0 for a --record clip (a frame in which no time passes is not drawn)"},
        {{"--encoder", "mpeg4", "--frames", "4"}, "--encoder names the encoder of a --record clip, and there is no --record"},
        {{"--record", "c.avi", "--frames", "4", "--encoder", ""}, "--encoder needs an encoder's name, not \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(switch_cases::Shown(c.args));
        plink::PlinkOptions o;
        // A value no command line here sets, so a parse that wrote frames before failing, as with
        // "--record c.avi --frames 0", would show.
        o.run.frames = 7;
        std::string error;
        // EXPECT rather than ASSERT, so every bad line is checked even after one of them fails.
        EXPECT_FALSE(Parse(c.args, &o, &error));
        EXPECT_EQ(error, c.says);
        EXPECT_EQ(o.run.frames, 7) << "the options are left as they were";
    }
}

}  // namespace
