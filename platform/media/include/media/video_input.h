// Live pictures for the host's video scenes: a V4L2 camera through FFmpeg when there is one,
// else a movie or picture file, else a generated test picture, so a presentation always has
// something to show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {

struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr;  // 24-bit pixels, bytes blue, green, red; row 0 at the top
    std::uint64_t sequence = 0;  // counts up with every new frame
};

struct VideoInputOptions {
    std::string camera = "/dev/video0";  // tried first; empty: no camera
    std::string file;  // tried next; empty: none
    int width = 320;  // the size frames are delivered at
    int height = 240;
    // Pictures by the caller's clock (At) rather than the wall clock, so that a run with a
    // fixed step shows the same pictures every time: a movie's picture of that time, the
    // test picture's of that time. A camera stays live.
    bool clocked = false;
};

class VideoInput {
public:
    virtual ~VideoInput() = default;
    // The first source of the options that opens. Never null: the test picture always works.
    static std::unique_ptr<VideoInput> Open(const VideoInputOptions& options);
    // Copies the newest frame into `frame`; false when there is none newer than
    // `frame.sequence` (or none at all yet).
    virtual bool Latest(VideoFrame& frame) = 0;
    // The frame of `seconds` on the caller's clock when the input is clocked, waiting for it
    // to be decoded; the newest frame otherwise. False when `frame` holds it already.
    virtual bool At(double seconds, VideoFrame& frame) {
        (void)seconds;
        return Latest(frame);
    }
    virtual bool Clocked() const { return false; }
    // "camera /dev/video0", "file intro.avi" or "test picture".
    virtual std::string Description() const = 0;
};

}  // namespace media
