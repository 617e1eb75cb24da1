#include "player_options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace tavo {

namespace {

template <class T>
bool number(std::string_view text, T* value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end;
}

bool ends_with_image_type(std::string_view name) {
    const auto ends = [&](std::string_view suffix) {
        if (name.size() < suffix.size()) return false;
        for (size_t i = 0; i < suffix.size(); ++i) {
            char c = name[name.size() - suffix.size() + i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != suffix[i]) return false;
        }
        return true;
    };
    return ends(".png") || ends(".bmp");
}

}  // namespace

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
           "  --debug                scenes' debug lines on standard error\n"
           "  --list-scenes          print \"scene NAME\" for each registered scene, and end\n"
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

bool parse_scheduled_input(const std::string& text, scheduled_input* input) {
    const size_t first = text.find(':');
    if (first == std::string::npos) return false;
    const size_t second = text.find(':', first + 1);
    if (second == std::string::npos) return false;
    scheduled_input in;
    if (!number(std::string_view(text).substr(0, first), &in.time) || !std::isfinite(in.time) || in.time < 0) return false;
    in.device = text.substr(first + 1, second - first - 1);
    in.value = text.substr(second + 1);
    if (in.device.empty() || in.value.empty()) return false;
    *input = std::move(in);
    return true;
}

bool parse_player_options(int argc, const char* const* argv, player_options* options, std::string* error) {
    player_options o;
    media::ClipSwitches clip;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string_view v;
        const auto value = [&]() {
            if (i + 1 >= argc) {
                *error = std::string(arg) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        const auto bad = [&](const char* what) {
            *error = std::string(arg) + " needs " + what + ", not \"" + std::string(v) + "\"";
            return false;
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--root") {
            if (!value()) return false;
            o.root = v;
        } else if (arg == "--plugin") {
            if (!value()) return false;
            if (v.empty()) return bad("a library");
            o.plugins.push_back({std::string(v), {}});
        } else if (arg == "--entry") {
            if (!value()) return false;
            if (o.plugins.empty()) {
                *error = "--entry names the entry of the --plugin before it; there is none";
                return false;
            }
            if (v.empty()) return bad("a function name");
            o.plugins.back().entry = v;
        } else if (arg == "--scene") {
            if (!value()) return false;
            if (v.empty()) return bad("a scene name");
            o.scene = v;
        } else if (arg == "--size") {
            if (!value()) return false;
            const size_t x = v.find('x');
            if (x == std::string_view::npos || !number(v.substr(0, x), &o.width) || !number(v.substr(x + 1), &o.height) ||
                o.width < 64 || o.height < 64 || o.width > 8192 || o.height > 8192)
                return bad("a size such as 800x600");
        } else if (arg == "--camera") {
            if (!value()) return false;
            o.camera = v == "none" ? std::string() : std::string(v);
        } else if (arg == "--video") {
            if (!value()) return false;
            o.video_file = v;
        } else if (arg == "--seed") {
            if (!value()) return false;
            if (!number(v, &o.seed)) return bad("a whole number");
            o.seeded = true;
        } else if (arg == "--debug") {
            o.debug = true;
        } else if (arg == "--list-scenes") {
            o.list_scenes = true;
        } else if (arg == "--frames") {
            if (!value()) return false;
            if (!number(v, &o.run.frames) || o.run.frames < 0) return bad("a count of 0 or more");
        } else if (arg == "--step" || arg == "--fixed-step") {
            if (!value()) return false;
            if (!number(v, &o.run.fixedStep) || !std::isfinite(o.run.fixedStep) || o.run.fixedStep < 0) return bad("seconds of 0 or more");
        } else if (arg == "--screenshot") {
            if (!value()) return false;
            if (!ends_with_image_type(v)) return bad("a .png or .bmp file");
            o.run.screenshot = v;
        } else if (arg == "--input") {
            if (!value()) return false;
            scheduled_input in;
            if (!parse_scheduled_input(std::string(v), &in)) return bad("T:DEVICE:VALUE, such as 2.5:key:space");
            o.inputs.push_back(std::move(in));
        } else if (arg == "--record" || arg == "--encoder") {
            if (!value()) return false;
            (arg == "--record" ? clip.record : clip.encoder) = std::string(v);
        } else if (arg == "--hidden") {
            o.run.hidden = true;
        } else if (arg == "--headless") {
            o.run.headless = true;
        } else {
            *error = "unknown argument \"" + std::string(arg) + "\"";
            return false;
        }
    }
    if (!o.help && !media::CheckClipSwitches(clip, o.run.frames, &o.run.fixedStep, &o.clip, error)) return false;
    // A run that ends by itself never needs to be seen.
    if (o.run.frames >= 0) o.run.hidden = true;
    *options = std::move(o);
    return true;
}

}  // namespace tavo
