// The switches of an unattended clip, as every program that records one takes them:
//
//   --record FILE --frames N [--fixed-step S] [--encoder NAME]
//
// The frames are drawn at a fixed step (the clip never depends on wall time), every one of
// them is recorded, and the movie is written whole or not at all.
#pragma once

#include <optional>
#include <string>

namespace media {

struct ClipOptions {
    std::string file;     // --record FILE, written as an AVI movie whatever its name
    std::string encoder;  // --encoder NAME; empty: the default encoder
    int frames = 0;       // --frames N, 1 or more
};

struct ClipSwitches {
    std::optional<std::string> record;   // --record's value, when given
    std::optional<std::string> encoder;  // --encoder's value, when given
};

// The clip `given` asks for, checked against the run's frame count (negative: none given)
// and step (negative: real time, which becomes one movie frame's time). Nothing without
// --record; false with a one-line reason naming the switch for a bad combination.
bool CheckClipSwitches(const ClipSwitches& given, int frames, double* step, std::optional<ClipOptions>* clip,
                       std::string* error);

}  // namespace media
