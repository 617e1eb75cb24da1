/*
 * Holds the usage text and turns the command line into player_options. A framework CommandLine is
 * given each switch with a handler that writes into a local options object; the clip switches are
 * collected on the side and checked together once every switch has been read. The caller's options
 * are written only when everything succeeds, so a refused command line leaves them as they were.
 * Scheduled inputs are split by parse_scheduled_input.
 */
#include "player_options.h"

#include <cmath>
#include <string_view>

#include "framework/command_line.h"
#include "framework/number_text.h"

namespace tavo {

// A single string literal, so the returned pointer stays valid for the whole run.
const char* player_usage() {
    return "Usage: tavo [options]\n"
           "Shows a scene that plug-ins register with the presentation host.\n"
           "  --root DIR             data root for the presentations' paths (\\tavo\\..., /tavo/...)\n"
           "  --plugin LIB           load a plug-in (repeatable, in this order); default:\n"
           "                         tavo-text, then tavo-menu, from the build\n"
           "  --entry NAME           entry of the plug-in named just before (default by its name:\n"
           "                         load_text for \"text\", load_menu for \"menu\")\n"
           "  --scene NAME[/K/L...]  registered scene to show (default menu/tavo); /K/L... goes on\n"
           "                         to its child in slot K, then that child's slot L, and so on\n"
           "                         (menu/tavo/3/5/5: the spectrum under tutorial, effects)\n"
           "  --size WxH             window size (default 800x600)\n"
           "  --camera DEVICE|none   camera for live video (default /dev/video0)\n"
           "  --video FILE           movie for live video when there is no camera\n"
           "  --seed N               seed of the host's random generator\n"
           "  --list-scenes          print \"scene NAME\" for each registered scene, and end\n"
           "  --quiet                only errors and warnings on standard error\n"
           "  --debug                debugging lines on standard error too (the scenes', the plug-ins loaded)\n"
           "Unattended runs:\n"
           "  --frames N             run N frames (in a hidden window), then end\n"
           "  --step SECONDS         host time per frame (default: real time); --fixed-step is the same\n"
           "  --screenshot FILE      write the last frame (.png or .bmp)\n"
           "  --input T:DEVICE:VALUE send an input at host time T (repeatable), e.g. 2.5:key:space\n"
           "  --hidden               never show the window\n"
           "  --headless             no window; draw off-screen for --screenshot or --record, else nothing\n"
           "  --record FILE          record the --frames N frames into the AVI movie FILE, replaced\n"
           "                         only once the clip is whole; the step defaults to 1/33 s\n"
           "  --encoder NAME         the clip's video encoder (default: mpeg4 where there is one)\n"
           "Keys: space, return, tab, backspace (\"key\" \"back\"), arrows, Home (\"key\" \"menu\":\n"
           "back to the menu), left mouse button; Esc quits. A scene that does not take the\n"
           "arrows is paged by them: right or down shows its next page, left or up the one before.\n"
           "Exit codes: 0; 1 when the scene, a plug-in, the screenshot or the clip fails; 2 for a bad switch.\n";
}

// Splits at the first two colons only, so the value may hold more: "2.5:key:a:b" gives time 2.5,
// device "key", value "a:b". Returns false, leaving *input untouched, when a colon is missing, the
// time is not a finite non-negative number, or the device or value is empty.
bool parse_scheduled_input(const std::string& text, scheduled_input* input) {
    const size_t first = text.find(':');
    if (first == std::string::npos) return false;
    const size_t second = text.find(':', first + 1);
    if (second == std::string::npos) return false;
    scheduled_input in;
    // The finiteness check refuses infinities and NaN should the number parser accept them.
    if (!framework::ParseNumber(std::string_view(text).substr(0, first), &in.time) || !std::isfinite(in.time) || in.time < 0) return false;
    in.device = text.substr(first + 1, second - first - 1);
    in.value = text.substr(second + 1);
    if (in.device.empty() || in.value.empty()) return false;
    *input = std::move(in);
    return true;
}

bool parse_player_options(int argc, const char* const* argv, player_options* options, std::string* error) {
    using framework::GivenSwitch;
    using framework::ParseNumber;
    // All parsing goes into this local copy, so an error halfway never leaves the caller with
    // half-set options.
    player_options o;
    // Kept apart because --record depends on --frames and --step, which may come before or after
    // it.
    media::ClipSwitches clip;
    framework::CommandLine switches(&o.run);
    switches.Alias("--step", "--fixed-step").Reword("--screenshot", "needs a .png or .bmp file");
    switches.Text("--root", &o.root)
        .Value("--plugin", "needs a library",
               [&](const GivenSwitch& given, std::string* why) {
                   if (given.value.empty()) return given.Refuse(why);
                   // Each --plugin adds an entry with no entry function; an --entry that follows
                   // fills it in.
                   o.plugins.push_back({std::string(given.value), {}});
                   return true;
               })
        .Value("--entry", "needs a function name",
               [&](const GivenSwitch& given, std::string* why) {
                   // An --entry before any --plugin has nowhere to go and gets its own message.
                   if (o.plugins.empty()) {
                       *why = "--entry names the entry of the --plugin before it; there is none";
                       return false;
                   }
                   if (given.value.empty()) return given.Refuse(why);
                   // A second --entry after the same --plugin replaces the first.
                   o.plugins.back().entry = given.value;
                   return true;
               })
        .Value("--scene", "needs a scene name",
               [&](const GivenSwitch& given, std::string* why) {
                   if (given.value.empty()) return given.Refuse(why);
                   o.scene = given.value;
                   return true;
               })
        .Value("--size", "needs a size such as 800x600",
               [&](const GivenSwitch& given, std::string* why) {
                   const std::string_view v = given.value;
                   // Splits at the first lower-case 'x': "800x600" gives 800 and 600, each of
                   // which must lie between 64 and 8192 inclusive; "800X600" is refused. A
                   // half-parsed size may be left in o, but o is dropped when reading fails.
                   const size_t x = v.find('x');
                   if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), &o.width) ||
                       !ParseNumber(v.substr(x + 1), &o.height) || o.width < 64 || o.height < 64 || o.width > 8192 ||
                       o.height > 8192)
                       return given.Refuse(why);
                   return true;
               })
        .Value("--camera", "",
               [&](const GivenSwitch& given, std::string*) {
                   // "none" becomes an empty camera name.
                   o.camera = given.value == "none" ? std::string() : std::string(given.value);
                   return true;
               })
        .Text("--video", &o.video_file)
        .Value("--seed", "needs a whole number",
               [&](const GivenSwitch& given, std::string* why) {
                   if (!ParseNumber(given.value, &o.seed)) return given.Refuse(why);
                   // seeded records that a seed was given, so a seed of 0 can be told apart from
                   // no seed at all.
                   o.seeded = true;
                   return true;
               })
        .Flag("--list-scenes", &o.list_scenes)
        .Value("--input", "needs T:DEVICE:VALUE, such as 2.5:key:space",
               [&](const GivenSwitch& given, std::string* why) {
                   scheduled_input in;
                   if (!parse_scheduled_input(std::string(given.value), &in)) return given.Refuse(why);
                   // Inputs are kept in command-line order here; player_app sorts them by time.
                   o.inputs.push_back(std::move(in));
                   return true;
               })
        .Text("--record", &clip.record)
        .Text("--encoder", &clip.encoder);
    // On a failure, the reason is already in *error.
    if (!switches.Read(argc, argv, error)) return false;
    // With --help the clip switches go unchecked, so a help request is never refused over them.
    // The check may fill in o.clip and the fixed step.
    if (!o.run.help && !media::CheckClipSwitches(clip, o.run.frames, &o.run.fixedStep, &o.clip, error)) return false;
    // A run that ends by itself never needs to be seen.
    if (o.run.frames >= 0) o.run.hidden = true;
    *options = std::move(o);
    return true;
}

}  // namespace tavo
