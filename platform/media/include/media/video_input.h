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
};

class VideoInput {
public:
    virtual ~VideoInput() = default;
    // The first source of the options that opens. Never null: the test picture always works.
    static std::unique_ptr<VideoInput> Open(const VideoInputOptions& options);
    // Copies the newest frame into `frame`; false when there is none newer than
    // `frame.sequence` (or none at all yet).
    virtual bool Latest(VideoFrame& frame) = 0;
    // "camera /dev/video0", "file intro.avi" or "test picture".
    virtual std::string Description() const = 0;
};

}  // namespace media
