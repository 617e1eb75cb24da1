/*
 * Parses plink's command line on top of the framework's run switches, adding --record and
 * --encoder. The result is either an exit code or options to run with. ParsePlinkOptions only
 * checks the switches. ReadPlinkCommandLine also logs, prints the help and picks the clip's
 * encoder from those listed for AVI.
 */
#include "plink_options.h"

#include <cstdio>

#include "framework/command_line.h"
#include "media/encoder_info.h"
#include "plink_codec_chooser.h"
#include "logging/log.h"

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
    // Everything is parsed into a local copy, and *options is written only on success, so a
    // caller's options stay untouched after a bad switch.
    PlinkOptions o;
    media::ClipSwitches clip;
    framework::CommandLine switches(&o.run);
    switches.Text("--record", &clip.record).Text("--encoder", &clip.encoder);
    if (!switches.Read(argc, argv, error)) return false;
    if (o.run.help) {
        *options = o;
        return true;
    }
    if (!media::CheckClipSwitches(clip, o.run.frames, &o.run.fixedStep, &o.clip, error)) return false;
    // Recording without --headless still shows no window.
    if (o.clip && !o.run.headless) o.run.hidden = true;
    *options = o;
    return true;
}

std::optional<int> ReadPlinkCommandLine(int argc, const char* const* argv, PlinkOptions* options) {
    logging::SetProgram("plink");
    PlinkOptions read;
    std::string error;
    if (!ParsePlinkOptions(argc, argv, &read, &error)) {
        logging::Error("", error + " (plink --help lists the switches)");
        return framework::kExitBadCommandLine;
    }
    logging::Show(read.run.Shown());
    if (read.run.help) {
        std::fputs(PlinkUsage().c_str(), stdout);
        return 0;
    }
    if (read.clip) {
        const std::optional<std::string> encoder = media::PickClipEncoder(read.clip->encoder, media::ListAviEncoders(), &error);
        if (!encoder) {
            logging::Error("", error);
            // No encoder named and none found is an output failure (1); a named encoder that is
            // not there is a bad switch (2).
            return read.clip->encoder.empty() ? framework::kExitFailedOutput : framework::kExitBadCommandLine;
        }
        read.clip->encoder = *encoder;
    }
    *options = read;
    return std::nullopt;
}

}  // namespace plink
