// The player's switches through the framework's one table: the shared run switches (with the
// player's "--step" and its wording of a bad screenshot name) beside the player's own, what
// each command line gives and the exact line a bad one is.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "../player/player_options.h"
#include "switch_cases.h"

namespace {

// A flat copy of every value the parser fills in, so one == compares a whole parse; its member
// defaults must equal what an empty command line gives, since the first good case expects exactly
// parsed{}.
struct parsed {
    int frames = -1;
    double step = -1.0;
    std::string screenshot;
    bool hidden = false, headless = false, help = false;
    std::string scene = "menu/tavo";
    unsigned width = 800, height = 600;
    std::string camera = "/dev/video0";
    // Stays empty unless the parser marked the options seeded; of() never copies an unmarked seed.
    std::optional<unsigned> seed;
    // Set only when the options hold a clip, together with clip_frames; otherwise it is empty and
    // clip_frames is 0.
    std::optional<std::string> clip_file;
    int clip_frames = 0;

    bool operator==(const parsed&) const = default;
};
// Each good case below writes its expectation through this, as a lambda that changes the fields
// its switches set.
constexpr auto with = switch_cases::With<parsed>;

// Lets gtest print both sides of a failed EXPECT_EQ; an absent seed or clip prints as "(none)".
std::ostream& operator<<(std::ostream& out, const parsed& p) {
    return out << "frames " << p.frames << ", step " << p.step << ", screenshot \"" << p.screenshot << "\", hidden "
               << p.hidden << ", headless " << p.headless << ", help " << p.help << ", scene \"" << p.scene << "\", size "
               << p.width << "x" << p.height << ", camera \"" << p.camera << "\", seed "
               << (p.seed ? std::to_string(*p.seed) : "(none)") << ", clip " << p.clip_file.value_or("(none)") << " of "
               << p.clip_frames;
}

// The braces fill parsed by position, so its members' order must match this list; seed and clip
// start empty here and are filled below only when the options say they are present.
parsed of(const tavo::player_options& o) {
    parsed p{o.run.frames, o.run.fixedStep, o.run.screenshot, o.run.hidden, o.run.headless, o.run.help, o.scene,
             o.width,      o.height,        o.camera,         {},           {},              0};
    if (o.seeded) p.seed = o.seed;
    if (o.clip) {
        p.clip_file = o.clip->file;
        p.clip_frames = o.clip->frames;
    }
    return p;
}

// Builds an argv led by the program name "tavo" from the switches alone, then hands its size and
// data to the parser.
bool parse(const std::vector<const char*>& args, tavo::player_options* o, std::string* error) {
    const std::vector<const char*> argv = switch_cases::CommandLineOf("tavo", args);
    return tavo::parse_player_options(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(PlayerSwitches, GoodSwitchesGiveTheirValues) {
    struct good_case {
        std::vector<const char*> args;
        parsed expected;
    };
    const good_case cases[] = {
        {{}, parsed{}},
        // --step and --fixed-step are one switch; a run of N frames is never shown.
        {{"--step", "0.25", "--frames", "3"}, with([](parsed& p) { p.step = 0.25; p.frames = 3; p.hidden = true; })},
        {{"--fixed-step", "0.5", "--hidden"}, with([](parsed& p) { p.step = 0.5; p.hidden = true; })},
        {{"--screenshot", "shot.PNG", "--headless"},
         with([](parsed& p) { p.screenshot = "shot.PNG"; p.headless = true; })},
        {{"--scene", "menu/tavo/3/5/5", "--size", "640x480", "--camera", "none", "--seed", "42"},
         with([](parsed& p) {
             // --camera none gives an empty camera, and 640x480 splits into width 640 and height
             // 480.
             p.scene = "menu/tavo/3/5/5"; p.width = 640; p.height = 480; p.camera = ""; p.seed = 42u;
         })},
        {{"--size", "64x8192", "--camera", "/dev/video2"},
         with([](parsed& p) { p.width = 64; p.height = 8192; p.camera = "/dev/video2"; })},
        // A clip: a movie frame's step by default.
        {{"--record", "c.avi", "--frames", "4"}, with([](parsed& p) {
             // With --record and --frames 4 the step becomes 1/33 of a second, the clip is 4
             // frames long, and the run is hidden like any run of N frames.
             p.frames = 4; p.step = 1.0 / 33; p.hidden = true; p.clip_file = "c.avi"; p.clip_frames = 4;
         })},
        // A value is the next argument, whatever it looks like.
        {{"--scene", "--frames"}, with([](parsed& p) { p.scene = "--frames"; })},
        // Help is all that is done: the clip switches are not weighed.
        {{"--encoder", "mpeg4", "-h"}, with([](parsed& p) { p.help = true; })},
    };
    for (const good_case& c : cases) {
        SCOPED_TRACE(switch_cases::Shown(c.args));
        tavo::player_options o;
        std::string error;
        // ASSERT stops the test on a refused parse, so of() never compares options the parser did
        // not accept; the error is printed.
        ASSERT_TRUE(parse(c.args, &o, &error)) << error;
        EXPECT_EQ(of(o), c.expected);
    }
}

TEST(PlayerSwitches, ABadSwitchIsOneLineNamingIt) {
    struct bad_case {
        std::vector<const char*> args;
        const char* says;
    };
    // Each message is compared whole, not searched; --step 0 with --record is worded as
    // --fixed-step, the switch's other name.
    const bad_case cases[] = {
        {{"--frames", "abc"}, "--frames needs a count of 0 or more, not \"abc\""},
        {{"--frames", "-5"}, "--frames needs a count of 0 or more, not \"-5\""},
        {{"--step", "-1"}, "--step needs seconds of 0 or more, not \"-1\""},
        {{"--fixed-step", "soon"}, "--fixed-step needs seconds of 0 or more, not \"soon\""},
        {{"--screenshot", "shot.gif"}, "--screenshot needs a .png or .bmp file, not \"shot.gif\""},
        {{"--size", "10x10"}, "--size needs a size such as 800x600, not \"10x10\""},
        {{"--size", "800"}, "--size needs a size such as 800x600, not \"800\""},
        {{"--size", "800x600x2"}, "--size needs a size such as 800x600, not \"800x600x2\""},
        {{"--seed", "many"}, "--seed needs a whole number, not \"many\""},
        {{"--seed", "-1"}, "--seed needs a whole number, not \"-1\""},
        {{"--input", "1:key"}, "--input needs T:DEVICE:VALUE, such as 2.5:key:space, not \"1:key\""},
        {{"--input", "-1:key:space"}, "--input needs T:DEVICE:VALUE, such as 2.5:key:space, not \"-1:key:space\""},
        {{"--plugin", ""}, "--plugin needs a library, not \"\""},
        {{"--plugin", "x.so", "--entry", ""}, "--entry needs a function name, not \"\""},
        {{"--entry", "load_text"}, "--entry names the entry of the --plugin before it; there is none"},
        {{"--scene", ""}, "--scene needs a scene name, not \"\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--scene", "text", "--screenshot"}, "--screenshot needs a value"},
        {{"--plugin"}, "--plugin needs a value"},
        {{"--record"}, "--record needs a value"},
        {{"--wat"}, "unknown argument \"--wat\""},
        {{"--scene", "text", "stray"}, "unknown argument \"stray\""},
        {{"--record", "c.avi"}, "--record needs --frames N, the clip's length in frames"},
        {{"--record", "c.avi", "--frames", "4", "--step", "0"},
         "--fixed-step needs seconds above 0 for a --record clip (a frame in which no time passes is not drawn)"},
        {{"--encoder", "mpeg4", "--frames", "4"}, "--encoder names the encoder of a --record clip, and there is no --record"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(switch_cases::Shown(c.args));
        tavo::player_options o;
        // No bad case can leave this value, so the last check shows that a refused line leaves the
        // options untouched, even when --scene came before the fault, as in "--scene text stray".
        o.scene = "kept";
        std::string error;
        EXPECT_FALSE(parse(c.args, &o, &error));
        EXPECT_EQ(error, c.says);
        EXPECT_EQ(o.scene, "kept") << "the options are left as they were";
    }
}

}  // namespace
