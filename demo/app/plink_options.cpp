#include "plink_options.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "media/encoder_info.h"
#include "plink_codec_chooser.h"

namespace plink {

std::string PlinkUsage() {
    return std::string("Usage: plink [switches]\n") + framework::RunOptionsUsage() +
           "Recording a clip (no window is shown):\n"
           "  --record FILE        record the --frames N frames into the AVI movie FILE, replaced\n"
           "                       only once the clip is whole; the step defaults to 1/33 s\n"
           "  --encoder NAME       the clip's video encoder (default: the one the recording\n"
           "                       dialog offers first, mpeg4 where there is one)\n"
           "Exit codes: 0; 1 when a screenshot or the clip cannot be written; 2 for a bad switch.\n";
}

bool ParsePlinkOptions(int argc, const char* const* argv, PlinkOptions* options, std::string* error) {
    // plink's own switches are taken out; the rest is the framework's to read.
    std::vector<const char*> rest = {argc > 0 ? argv[0] : "plink"};
    media::ClipSwitches clip;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg != "--record" && arg != "--encoder") {
            rest.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc) {
            *error = std::string(arg) + " needs a value";
            return false;
        }
        (arg == "--record" ? clip.record : clip.encoder) = argv[++i];
    }
    PlinkOptions o;
    if (!framework::ParseRunOptions(static_cast<int>(rest.size()), rest.data(), &o.run, error)) return false;
    if (o.run.help) {
        *options = o;
        return true;
    }
    if (!media::CheckClipSwitches(clip, o.run.frames, &o.run.fixedStep, &o.clip, error)) return false;
    if (o.clip && !o.run.headless) o.run.hidden = true;
    *options = o;
    return true;
}

std::optional<int> ReadPlinkCommandLine(int argc, const char* const* argv, PlinkOptions* options) {
    PlinkOptions read;
    std::string error;
    if (!ParsePlinkOptions(argc, argv, &read, &error)) {
        std::fprintf(stderr, "plink: %s (plink --help lists the switches)\n", error.c_str());
        return framework::kExitBadCommandLine;
    }
    if (read.run.help) {
        std::fputs(PlinkUsage().c_str(), stdout);
        return 0;
    }
    if (read.clip) {
        const std::optional<std::string> encoder = media::PickClipEncoder(read.clip->encoder, media::ListAviEncoders(), &error);
        if (!encoder) {
            std::fprintf(stderr, "plink: %s\n", error.c_str());
            return read.clip->encoder.empty() ? framework::kExitFailedOutput : framework::kExitBadCommandLine;
        }
        read.clip->encoder = *encoder;
    }
    *options = read;
    return std::nullopt;
}

}  // namespace plink
