// Pictures from a camera (V4L2 through libavdevice) or from a movie or picture file, decoded
// one at a time and converted to 24-bit BGR at a fixed size.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "ffmpeg.h"

namespace media {

// What the end of a file means after the pictures of one pass over it: a file without a
// picture that decodes has failed, a picture file (one picture in the first pass, or a
// movie of one frame) stays on as it is, and a movie starts again. `error` says why for
// NoPicture.
enum class PassEnd { NoPicture, Still, Again };
inline PassEnd EndOfPass(bool firstPass, std::uint64_t picturesThisPass, std::string& error) {
    if (picturesThisPass == 0) {
        error = "it holds no picture that decodes";
        return PassEnd::NoPicture;
    }
    return firstPass && picturesThisPass == 1 ? PassEnd::Still : PassEnd::Again;
}

// Says that the source described as `failed` stopped, and why: the test picture is shown
// from then on.
void SayStopped(const std::string& failed, const std::string& error);

class VideoDecoder {
public:
    enum class Source { Camera, File };
    static constexpr std::chrono::seconds OpenTimeout{10};
    enum class Step {
        Frame,   // a picture was delivered
        Again,   // nothing yet (a camera without a new picture); ask again a little later
        End,     // the file has no more pictures
        Failed,  // reading or decoding failed; the message says why
    };

    // Opens the source for pictures of width x height. A stop requested on `stop` breaks off
    // blocking reads. Null, with `error` set, when the source does not open, has no video or
    // takes longer than OpenTimeout to show what it holds (a camera that sends nothing).
    static std::unique_ptr<VideoDecoder> Open(Source source, const std::string& path, int width, int height,
                                              std::stop_token stop, std::string& error);

    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;
    ~VideoDecoder();

    // The next picture into `bgr` (resized to width x height x 3), with its time in seconds
    // on the stream's clock.
    Step Next(std::vector<std::uint8_t>& bgr, double& seconds, std::string& error);
    // Back to the first picture of a file; false, with `error` set, when it cannot seek.
    bool Rewind(std::string& error);

    Source Kind() const { return source_; }
    // Seconds from one picture to the next at the stream's nominal rate.
    double FrameInterval() const { return frameInterval_; }

private:
    VideoDecoder(Source source, int width, int height, std::stop_token stop);

    bool Convert(const AVFrame& frame, std::vector<std::uint8_t>& bgr, std::string& error);
    double FrameSeconds(const AVFrame& frame);
    static int Interrupted(void* opaque);

    Source source_;
    int width_;
    int height_;
    // Both read by FFmpeg's interrupt callback, which holds a pointer to this object.
    std::stop_token stop_;
    std::chrono::steady_clock::time_point openDeadline_ = std::chrono::steady_clock::time_point::max();
    ffmpeg::InputContextPtr input_;
    AVStream* stream_ = nullptr;  // belongs to input_
    ffmpeg::CodecContextPtr decoder_;
    // What the scaler was made for.
    struct ScalerInput {
        int width = 0;
        int height = 0;
        AVPixelFormat format = AV_PIX_FMT_NONE;
        bool fullRange = false;
        int colourSpace = 0;
        bool operator==(const ScalerInput&) const = default;
    };
    ffmpeg::ScalerPtr scaler_;
    ScalerInput scalerInput_;
    ffmpeg::FramePtr frame_;
    ffmpeg::PacketPtr packet_;
    bool draining_ = false;  // the end of the file was handed to the decoder
    int badPackets_ = 0;     // damaged packets in a row
    double frameInterval_ = 1.0 / 25;
    double lastSeconds_ = 0;
};

}  // namespace media
