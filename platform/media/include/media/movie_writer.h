// An AVI movie of 32-bit frames of one fixed size, 33 frames per second, every frame a key
// frame, compressed by an encoder picked by name.
//
// Setting up goes in two steps so that the encoder can be chosen between them: Open creates
// the file and its video stream, StartEncoder opens the encoder and writes the header. Close
// (or the destructor) drains the encoder and finishes the file, so a movie whose writing
// failed half-way still holds the frames written before.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace media {

enum class MovieStage {
    None,     // no failure
    File,     // creating the file or its stream
    Encoder,  // finding or opening the encoder, or the pixel conversion into it
    Format,   // handing the stream format to the file and writing its header
    Write,    // converting, encoding or storing a frame
    Finish,   // draining the encoder, writing the index, closing the file
};

struct MovieStatus {
    MovieStage failed = MovieStage::None;
    std::string message;  // names the file and the failing call, with FFmpeg's reason

    bool Ok() const { return failed == MovieStage::None; }
};

class MovieWriter {
public:
    static constexpr int FramesPerSecond = 33;
    // Larger frames are refused rather than risking sizes that overflow.
    static constexpr int MaxSide = 16384;

    MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;
    ~MovieWriter();

    // Creates (or replaces) the AVI file and its video stream for width x height frames.
    MovieStatus Open(const std::string& path, int width, int height);
    // Opens the named encoder, ready for 33 frames per second, one key frame each, and
    // writes the file header. Needs a successful Open.
    MovieStatus StartEncoder(std::string_view encoderName);
    // One frame: width x height pixels, row 0 at the top, each 0xAARRGGBB.
    MovieStatus WriteFrame(std::span<const std::uint32_t> pixels);
    // Finishes and closes the file; does nothing when nothing is open.
    MovieStatus Close();

    bool IsOpen() const;
    bool IsEncoding() const;
    int FramesWritten() const { return framesWritten_; }
    const std::string& Path() const { return path_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixel format the encoder is fed, e.g. "yuv420p"; empty before StartEncoder.
    std::string EncoderPixelFormat() const;

private:
    struct Context;

    MovieStatus Failure(MovieStage stage, std::string_view call, int error) const;
    MovieStatus Failure(MovieStage stage, std::string_view what) const;
    MovieStatus DrainPackets(bool flushing);

    std::string path_;
    int width_ = 0;
    int height_ = 0;
    int framesWritten_ = 0;
    std::unique_ptr<Context> context_;
};

}  // namespace media
