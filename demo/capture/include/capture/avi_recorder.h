// Records the demo's window into an AVI movie, one movie frame per rendered frame.
//
// Start only remembers where to record; the first AddFrame after it creates the file, asks
// the codec chooser for the encoder and writes frame 0, so the choice comes up when the
// first frame is there, never when recording is switched on. After any failure the
// recorder ignores frames until the next Start, and the file keeps the frames written so
// far.
#pragma once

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

    // Begins a new movie of width x height frames grabbed from `window`, to be written to
    // `fileName` (replacing a file of that name) from the next AddFrame on. A movie still
    // open is finished first. A name longer than MaxFileNameLength characters is refused:
    // false, and frames are ignored until a Start that succeeds.
    bool Start(ClientAreaSource window, int width, int height, std::string_view fileName);
    // Grabs the window and writes one frame; false when nothing was written.
    bool AddFrame();
    // Finishes the movie.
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

    std::string fileName_ = "movie.avi";
    int width_ = -1;
    int height_ = -1;
    ClientAreaSource window_;
    std::unique_ptr<media::MovieWriter> movie_;  // the file, its stream and its encoder
    std::unique_ptr<media::CodecChooser> chooser_;
    int frameCount_ = 0;
    bool ok_ = true;
    GrabFailure grabFailure_ = GrabFailure::None;
    std::ostream& log_;
};

}  // namespace plink
