/*
 * Records the run's frames into a movie that reaches its final name only when every frame is in.
 * add_frame reads the back buffer first and, on the first frame only, creates the replacement
 * file, opens the writer at that frame's size and starts the encoder; each later frame is just
 * written. Any error goes through fail, which logs once, drops the writer, discards the file and
 * sets failed_, so every later add_frame returns false. finish closes and commits a whole clip or
 * discards a partial one; a second call only repeats its verdict.
 */
#include "clip_recorder.h"

#include <ostream>
#include <vector>

#include "files/replacement_file.h"
#include "gfx/readback.h"
#include "media/clip_progress.h"
#include "media/movie_writer.h"

namespace tavo {

// progress_ reads clip_.file and clip_.frames from the moved-in clip_, which works because clip_
// is declared before progress_ and so is built first.
clip_recorder::clip_recorder(media::ClipOptions clip, std::ostream& out, bool terminal)
    : clip_(std::move(clip)), progress_(std::make_unique<media::ClipProgress>(out, terminal, clip_.file, clip_.frames)) {}

clip_recorder::~clip_recorder() {
    // A movie never finished is given up: the file keeps what it held.
    movie_.reset();
    // The writer is released before the replacement file object it writes into.
    file_.reset();
}

bool clip_recorder::fail(const std::string& why) {
    // Only the first failure is logged; later calls stay silent but still clean up.
    if (!failed_) progress_->Log() << "tavo: " << why << '\n' << std::flush;
    failed_ = true;
    movie_.reset();
    if (file_) file_->Discard();
    return false;
}

bool clip_recorder::add_frame(gfx::Device& device, unsigned width, unsigned height) {
    if (failed_ || finished_) return false;
    // Returning true keeps the run going: with a 100-frame clip, frame 101 is simply not read back
    // or counted.
    if (written_ >= clip_.frames) return true;  // frames past the clip's length are not its own
    std::vector<std::uint32_t> pixels;
    // The read-back comes before any file is created, so a failure on the first frame leaves
    // nothing on disk.
    if (gfx::Failed(gfx::ReadBackBuffer(device, width, height, pixels)))
        return fail("frame " + std::to_string(written_ + 1) + " of " + clip_.file + " could not be read back from the device");
    if (!movie_) {
        std::string error;
        file_ = files::ReplacementFile::Create(clip_.file, &error);
        if (!file_) return fail(error);
        movie_ = std::make_unique<media::MovieWriter>();
        media::MovieStatus status = movie_->Open(file_->WritePath().string(), static_cast<int>(width), static_cast<int>(height));
        if (status.Ok()) status = movie_->StartEncoder(clip_.encoder);
        if (!status.Ok()) return fail(clip_.file + ": " + status.message);
    }
    if (const media::MovieStatus status = movie_->WriteFrame(pixels); !status.Ok()) return fail(clip_.file + ": " + status.message);
    progress_->Frame(++written_);
    return true;
}

bool clip_recorder::finish() {
    if (finished_) return !failed_;
    finished_ = true;
    // The count must match exactly: 50 of 100 frames is not whole. movie_ is null when no frame
    // was ever added, which also makes the clip not whole.
    bool whole = !failed_ && written_ == clip_.frames && movie_;
    if (whole) {
        const media::MovieStatus closed = movie_->Close();
        movie_.reset();
        std::string error;
        if (!closed.Ok()) {
            // fail returns false, so whole turns false here too.
            whole = fail(clip_.file + ": " + closed.message);
        } else if (!file_->Commit(&error)) {
            whole = fail(error);
        }
    }
    // The progress line is ended before the not-written note, so the note stands on its own line.
    progress_->Finish();
    if (!whole) {
        // This covers the paths that never went through fail, such as a run that stopped short of
        // the clip's length.
        movie_.reset();
        if (file_) file_->Discard();
        progress_->Log() << "tavo: " << clip_.file << " was not written (" << written_ << " of " << clip_.frames
                         << " frames recorded); an earlier file of that name is as it was\n"
                         << std::flush;
    }
    return whole;
}

}  // namespace tavo
