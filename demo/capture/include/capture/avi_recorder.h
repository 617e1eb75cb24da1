// Records the demo's window into an AVI movie, one movie frame per rendered frame.
//
// Start only remembers where to record; the first AddFrame after it asks the codec chooser
// for the encoder and writes frame 0, so the choice comes up when the first frame is there,
// never when recording is switched on. The movie is written under a temporary name beside
// the file and takes the file's name when it is finished, so an older movie of that name is
// left exactly as it was by a cancelled choice, a failed set-up or a movie that could not
// be finished. Any failure finishes what was written so far and stops the recording: frames
// are ignored until the next Start.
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

namespace plink {

class ReplacementFile;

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
    // Called when a failure stops the recording (a cancelled choice, a file or encoder that
    // could not be set up, a frame that could not be grabbed or written), after the movie
    // so far has been finished.
    void SetFailureHandler(std::function<void()> handler) { onFailure_ = std::move(handler); }

    // Begins a new movie of width x height frames grabbed from `window`, to be written to
    // `fileName` (replacing a file of that name once finished) from the next AddFrame on. A movie still
    // open is finished first. A name longer than MaxFileNameLength characters is refused:
    // false, and frames are ignored until a Start that succeeds.
    bool Start(ClientAreaSource window, int width, int height, std::string_view fileName);
    // Grabs the window and writes one frame; false when nothing was written.
    bool AddFrame();
    // Finishes the movie and gives it its name.
    void Stop();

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
    void CloseMovie();
    // A writer's message, naming the movie as the user knows it rather than its temporary file.
    std::string ForUser(const std::string& message) const;

    std::string fileName_ = "movie.avi";
    int width_ = -1;
    int height_ = -1;
    ClientAreaSource window_;
    std::unique_ptr<ReplacementFile> file_;      // where the movie is written until it is finished
    std::unique_ptr<media::MovieWriter> movie_;  // the file, its stream and its encoder
    std::unique_ptr<media::CodecChooser> chooser_;
    int frameCount_ = 0;
    bool ok_ = true;
    GrabFailure grabFailure_ = GrabFailure::None;
    std::function<void()> onFailure_;
    std::ostream& log_;
};

}  // namespace plink
