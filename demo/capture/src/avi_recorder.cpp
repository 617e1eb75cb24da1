/*
 * Records grabbed client-area frames into an AVI movie that is written beside its destination and
 * moved onto the destination's name only when it is closed with frames in it. Start stores the
 * source, size and name. The first AddFrame creates the replacement file, asks the chooser for an
 * encoder and opens the writer; later frames are grabbed, checked against that size and written.
 * Every failure goes through Fail, which clears ok_ so frames are refused until the next Start,
 * closes the movie and calls the failure handler. CloseMovie alone commits or discards the file,
 * and wholeOnly_ decides whether an interrupted movie may still be kept.
 */
#include "capture/avi_recorder.h"

#include <iostream>
#include <utility>

#include "files/replacement_file.h"
#include "media/encoder_info.h"
#include "media/movie_writer.h"

namespace plink {

AviRecorder::AviRecorder(std::unique_ptr<media::CodecChooser> chooser) : AviRecorder(std::move(chooser), std::cerr) {}

AviRecorder::AviRecorder(std::unique_ptr<media::CodecChooser> chooser, std::ostream& log) : log_(&log) {
    SetCodecChooser(std::move(chooser));
}

// An open movie is finished on destruction and is kept unless whole movies only are wanted.
AviRecorder::~AviRecorder() { CloseMovie(!wholeOnly_); }

void AviRecorder::SetCodecChooser(std::unique_ptr<media::CodecChooser> chooser) {
    // A null chooser falls back to the default, so chooser_ is not null after this call when
    // OpenMovie asks it.
    chooser_ = chooser != nullptr ? std::move(chooser) : std::make_unique<media::DefaultCodecChooser>();
}

bool AviRecorder::MovieOpen() const { return movie_ != nullptr && movie_->IsOpen(); }

bool AviRecorder::Start(ClientAreaSource window, int width, int height, std::string_view fileName) {
    // A movie still open from an earlier Start is finished first. It is kept when that recording
    // had no failure, or when interrupted movies may be kept.
    CloseMovie(ok_ || !wholeOnly_);
    frameCount_ = 0;
    grabFailure_ = GrabFailure::None;
    // A refused name leaves ok_ false and the old source untouched, so AddFrame returns at once
    // without grabbing until a later Start succeeds.
    if (fileName.size() > maxFileNameLength_) {
        ok_ = false;
        *log_ << "[ERROR] Movie file name longer than " << maxFileNameLength_ << " characters: " << fileName << '\n'
              << std::flush;
        return false;
    }
    window_ = std::move(window);
    width_ = width;
    height_ = height;
    fileName_ = fileName;
    ok_ = true;
    // With a progress handler set, neither this line nor the per-frame lines go to the log.
    if (!progress_)
        *log_ << "Starting " << width_ << " x " << height_ << " capture to file: " << fileName_ << '\n' << std::flush;
    return true;
}

bool AviRecorder::Fail() {
    // AddFrame returns before calling Fail once ok_ is false, so the handler runs once per
    // recording.
    ok_ = false;
    CloseMovie(!wholeOnly_);
    if (onFailure_) onFailure_();
    return false;
}

bool AviRecorder::AddFrame() {
    // This is cleared first so that LastGrabFailure names only a failure of this very call.
    grabFailure_ = GrabFailure::None;
    if (!ok_) return false;

    if (!window_ || width_ <= 0 || height_ <= 0 || width_ > media::MovieWriter::MaxSide ||
        height_ > media::MovieWriter::MaxSide)
        return Fail();
    ClientAreaGrab grab = window_(width_, height_);
    if (grab.failure != GrabFailure::None) {
        grabFailure_ = grab.failure;
        return Fail();
    }
    const ClientAreaPixels& frame = grab.image;
    // A grab whose pixels don't fill its size, or whose size differs from the one given to Start,
    // ends the recording: a window resized mid-recording stops it rather than changing the movie's
    // size.
    if (!frame.Valid()) return Fail();
    // Every frame of a movie has the size of its first.
    if ((width_ != -1 && width_ != frame.width) || (height_ != -1 && height_ != frame.height)) return Fail();
    width_ = frame.width;
    height_ = frame.height;

    // The file and encoder are set up at the first frame, so Start alone creates nothing and the
    // chooser is asked once per movie.
    if (frameCount_ == 0 && !OpenMovie()) return Fail();

    // If a writer message names the temporary path, ForUser rewrites it to name the movie's file.
    const media::MovieStatus written = movie_->WriteFrame(frame.pixels);
    if (!written.Ok()) {
        *log_ << "AVIStreamWrite failed.\n" << "[ERROR] " << ForUser(written.message) << '\n' << std::flush;
        return Fail();
    }
    // The count rises only after the writer accepted the frame, so the last reported number never
    // includes a frame that failed.
    ++frameCount_;
    if (progress_)
        progress_(frameCount_);
    else
        *log_ << "Wrote frame " << frameCount_ << ".\n" << std::flush;
    return true;
}

bool AviRecorder::OpenMovie() {
    // This discards anything left from an earlier open; nothing is committed.
    CloseMovie(false);
    // The temporary file is made before anyone is asked, so that a directory that cannot
    // take the movie fails at once; it is not the movie's file, which stays untouched.
    std::string error;
    file_ = files::ReplacementFile::Create(fileName_, &error);
    if (file_ == nullptr) {
        *log_ << "[ERROR] " << error << '\n' << std::flush;
        return false;
    }

    const std::vector<media::EncoderInfo> encoders = media::ListAviEncoders();
    // An empty answer, as from a cancelled choice, ends the set-up. The replacement file made
    // above is discarded by Fail, since no frame was written.
    const std::optional<std::string> encoder = chooser_->Choose(encoders);
    if (!encoder) {
        *log_ << "AVISaveOptions failed.\n" << std::flush;
        return false;
    }

    movie_ = std::make_unique<media::MovieWriter>();
    // The writer opens the temporary path, not fileName_, so an older movie stays untouched while
    // recording.
    const media::MovieStatus opened = movie_->Open(file_->WritePath().string(), width_, height_);
    if (!opened.Ok()) {
        *log_ << "[ERROR] " << ForUser(opened.message) << '\n' << std::flush;
        return false;
    }
    const media::MovieStatus started = movie_->StartEncoder(*encoder);
    // The stage that failed picks which of the two header lines is written.
    if (!started.Ok()) {
        *log_ << (started.failed == media::MovieStage::Format ? "AVIStreamSetFormat failed.\n"
                                                              : "AVIMakeCompressedStream failed.\n")
              << "[ERROR] " << ForUser(started.message) << '\n'
              << std::flush;
        return false;
    }
    return true;
}

bool AviRecorder::Stop() {
    // This returns true only when the file was committed and the recording had no failure. After a
    // failure, Fail has already closed and reset the file, so CloseMovie finds none and returns
    // false.
    const bool kept = CloseMovie(ok_ || !wholeOnly_);
    return kept && ok_;
}

// The movie in progress is dropped without replacing the file.
void AviRecorder::Cancel() { CloseMovie(false); }

bool AviRecorder::CloseMovie(bool keep) {
    media::MovieStatus closed;
    int written = 0;
    if (movie_ != nullptr) {
        closed = movie_->Close();
        written = movie_->FramesWritten();
        movie_.reset();
        if (!closed.Ok()) *log_ << "[ERROR] " << ForUser(closed.message) << '\n' << std::flush;
    }
    // With no file there is nothing to commit or discard, as after Fail or a second Stop.
    if (file_ == nullptr) return false;
    // Only a finished movie with frames in it replaces the file.
    bool kept = false;
    if (keep && closed.Ok() && written > 0) {
        std::string error;
        kept = file_->Commit(&error);
        if (!kept) *log_ << "[ERROR] " << error << '\n' << std::flush;
    } else {
        file_->Discard();
    }
    // When the movie went to a separate path, a movie with frames that was not committed gets a
    // line saying the destination is unchanged.
    if (!kept && written > 0 && !file_->WritesDirectly())
        *log_ << "[ERROR] " << fileName_ << " left as it was: the new movie could not be finished\n" << std::flush;
    file_.reset();
    return kept;
}

std::string AviRecorder::ForUser(const std::string& message) const {
    // A leading temporary path is replaced by fileName_, so "<write path>: No space left on
    // device" becomes "capture.avi: No space left on device". Messages that don't start with that
    // path, or that come from a file written in place, come back unchanged.
    if (file_ == nullptr || file_->WritesDirectly()) return message;
    const std::string written = file_->WritePath().string();
    if (message.rfind(written, 0) != 0) return message;
    return fileName_ + message.substr(written.size());
}

}  // namespace plink
