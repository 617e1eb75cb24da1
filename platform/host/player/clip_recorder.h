// A presentation recorded unattended (tavo --record): every frame of the run read back from
// the device into an AVI movie that is written under a temporary name beside its file and
// takes the file's name only when all the frames are in, so an earlier file of that name
// is left byte for byte when anything fails. The progress line is the clip's
// (media/clip_progress.h).
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "gfx/device.h"
#include "media/clip_switches.h"

namespace files {
class ReplacementFile;
}
namespace media {
class ClipProgress;
class MovieWriter;
}  // namespace media

namespace tavo {

class clip_recorder {
public:
    // The clip's encoder must have been picked (not empty). `terminal`: the progress line is
    // rewritten in place on `out`.
    clip_recorder(media::ClipOptions clip, std::ostream& out, bool terminal);
    clip_recorder(const clip_recorder&) = delete;
    clip_recorder& operator=(const clip_recorder&) = delete;
    ~clip_recorder();

    // Reads the width x height back buffer of `device` into the next frame; false once
    // recording failed (the reason said).
    bool add_frame(gfx::Device& device, unsigned width, unsigned height);
    // Gives the movie its name when every frame is in; otherwise says it was not written.
    // True when the clip is whole.
    bool finish();
    bool failed() const { return failed_; }

private:
    bool fail(const std::string& why);

    media::ClipOptions clip_;
    std::unique_ptr<media::ClipProgress> progress_;
    std::unique_ptr<files::ReplacementFile> file_;
    std::unique_ptr<media::MovieWriter> movie_;
    int written_ = 0;
    bool failed_ = false;
    bool finished_ = false;
};

}  // namespace tavo
