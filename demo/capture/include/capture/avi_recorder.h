// Records the demo's window into an AVI movie, one movie frame per rendered frame.
//
// Start only remembers where to record; the first AddFrame after it asks the codec chooser
// for the encoder and writes frame 0, so the choice comes up when the first frame is there,
// never when recording is switched on. The movie is written under a temporary name beside
// the file and takes the file's name when it is finished, so an older movie of that name is
// left exactly as it was by a cancelled choice, a failed set-up or a movie that could not
// be finished. Any failure finishes what was written so far and stops the recording: frames
// are ignored until the next Start. A frame is said to be written only once it is in the
// file, so a full disk stops the recording at the first frame that does not fit.
//
// Unattended clips want all or nothing: SetWholeMoviesOnly makes Stop the only way a movie
// takes its name, so a failure, a Cancel or the recorder's end leaves an older file as it was.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "capture/client_area.h"
#include "media/codec_chooser.h"

namespace media {
class MovieWriter;
}

namespace files {
class ReplacementFile;
}

namespace plink {

class AviRecorder {
public:
    static constexpr std::size_t MaxFileNameLength = 63;

    // Without a chooser, a media::DefaultCodecChooser picks the encoder. Progress and
    // errors go to `log`.
    explicit AviRecorder(std::unique_ptr<media::CodecChooser> chooser = nullptr);
    AviRecorder(std::unique_ptr<media::CodecChooser> chooser, std::ostream& log);
    AviRecorder(const AviRecorder&) = delete;
    AviRecorder& operator=(const AviRecorder&) = delete;
    // Finishes a movie still open.
    ~AviRecorder();

    void SetCodecChooser(std::unique_ptr<media::CodecChooser> chooser);
    // Where progress and errors go from now on; the stream must outlive the recorder.
    void SetLog(std::ostream& log) { log_ = &log; }
    // Called with the count of frames written after each frame, instead of the log's
    // "Starting ..." and "Wrote frame N." lines (errors still go to the log).
    void SetProgress(std::function<void(int framesWritten)> progress) { progress_ = std::move(progress); }
    // Longer names are refused by Start (MaxFileNameLength unless set).
    void SetMaxFileNameLength(std::size_t length) { maxFileNameLength_ = length; }
    // See the top: only a movie finished by Stop replaces the file.
    void SetWholeMoviesOnly(bool wholeOnly) { wholeOnly_ = wholeOnly; }
    // Called when a failure stops the recording (a cancelled choice, a file or encoder that
    // could not be set up, a frame that could not be grabbed or written), after the movie
    // so far has been finished.
    void SetFailureHandler(std::function<void()> handler) { onFailure_ = std::move(handler); }

    // Begins a new movie of width x height frames grabbed from `window`, to be written to
    // `fileName` (replacing a file of that name once finished) from the next AddFrame on. A movie still
    // open is finished first. A name longer than MaxFileNameLength characters (or the length
    // set) is refused: false, and frames are ignored until a Start that succeeds.
    bool Start(ClientAreaSource window, int width, int height, std::string_view fileName);
    // Grabs the window and writes one frame; false when nothing was written.
    bool AddFrame();
    // Finishes the movie and gives it its name. True when a movie of all the frames since
    // Start, with no failure among them, now has the file's name.
    bool Stop();
    // Gives the movie up: the file keeps what it held before Start.
    void Cancel();

    const std::string& FileName() const { return fileName_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int FrameCount() const { return frameCount_; }
    bool Ok() const { return ok_; }
    // Why the last AddFrame could not grab the window, or GrabFailure::None. A grab failure
    // ends the demo: the application writes GrabFailureMessage and exits.
    GrabFailure LastGrabFailure() const { return grabFailure_; }
    bool MovieOpen() const;

private:
    bool Fail();
    bool OpenMovie();
    // Closes the movie; with `keep`, a finished movie with frames takes the file's name.
    // True when it did.
    bool CloseMovie(bool keep);
    // A writer's message, naming the movie as the user knows it rather than its temporary file.
    std::string ForUser(const std::string& message) const;

    std::string fileName_ = "movie.avi";
    int width_ = -1;
    int height_ = -1;
    ClientAreaSource window_;
    std::unique_ptr<files::ReplacementFile> file_;      // where the movie is written until it is finished
    std::unique_ptr<media::MovieWriter> movie_;  // the file, its stream and its encoder
    std::unique_ptr<media::CodecChooser> chooser_;
    int frameCount_ = 0;
    bool ok_ = true;
    GrabFailure grabFailure_ = GrabFailure::None;
    std::function<void()> onFailure_;
    std::function<void(int)> progress_;
    std::size_t maxFileNameLength_ = MaxFileNameLength;
    bool wholeOnly_ = false;
    std::ostream* log_;
};

}  // namespace plink
