/*
 * Checks the recording switches in a fixed order and fills *clip only when every check passes. The
 * first failing check sets its reason and returns false, with *clip left empty by the reset.
 */
#include "media/clip_switches.h"

#include "media/movie_writer.h"

namespace media {

bool CheckClipSwitches(const ClipSwitches& given, int frames, double* step, std::optional<ClipOptions>* clip,
                       std::string* error) {
    // Reset first, so every early return, including the one without --record, leaves no clip
    // behind.
    clip->reset();
    const auto fail = [error](const char* why) {
        *error = why;
        return false;
    };
    if (given.encoder && !given.record) return fail("--encoder names the encoder of a --record clip, and there is no --record");
    if (given.encoder && given.encoder->empty()) return fail("--encoder needs an encoder's name, not \"\"");
    if (!given.record) return true;
    if (given.record->empty()) return fail("--record needs a file name, not \"\"");
    if (frames < 0) return fail("--record needs --frames N, the clip's length in frames");
    if (frames == 0) return fail("--frames needs 1 or more frames for a --record clip, not 0");
    if (*step == 0)
        return fail("--fixed-step needs seconds above 0 for a --record clip (a frame in which no time passes is not drawn)");
    // A negative step means real time, which becomes 1/33 s, about 0.0303, so each drawn frame is
    // one movie frame.
    if (*step < 0) *step = 1.0 / MovieWriter::FramesPerSecond;
    *clip = ClipOptions{*given.record, given.encoder.value_or(""), frames};
    return true;
}

}  // namespace media
