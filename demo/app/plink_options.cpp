#include "plink_options.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "media/encoder_info.h"
#include "media/movie_writer.h"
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
    std::optional<std::string> record, encoder;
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
        (arg == "--record" ? record : encoder) = argv[++i];
    }
    PlinkOptions o;
    if (!framework::ParseRunOptions(static_cast<int>(rest.size()), rest.data(), &o.run, error)) return false;
    if (o.run.help) {
        *options = o;
        return true;
    }
    if (encoder && !record) {
        *error = "--encoder names the encoder of a --record clip, and there is no --record";
        return false;
    }
    if (encoder && encoder->empty()) {
        *error = "--encoder needs an encoder's name, not \"\"";
        return false;
    }
    if (record) {
        if (record->empty()) {
            *error = "--record needs a file name, not \"\"";
            return false;
        }
        if (o.run.frames < 0) {
            *error = "--record needs --frames N, the clip's length in frames";
            return false;
        }
        if (o.run.frames == 0) {
            *error = "--frames needs 1 or more frames for a --record clip, not 0";
            return false;
        }
        if (o.run.fixedStep == 0) {
            *error = "--fixed-step needs seconds above 0 for a --record clip (a frame in which no time passes is not drawn)";
            return false;
        }
        if (o.run.fixedStep < 0) o.run.fixedStep = 1.0 / media::MovieWriter::FramesPerSecond;
        if (!o.run.headless) o.run.hidden = true;
        o.clip = ClipOptions{*record, encoder.value_or(""), o.run.frames};
    }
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
        const std::optional<std::string> encoder = PickClipEncoder(read.clip->encoder, media::ListAviEncoders(), &error);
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
