// The newest frame of a video input, handed from the thread that makes frames to the thread
// that shows them. Only the newest frame is kept: a reader that falls behind skips frames
// rather than queueing them.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "media/video_input.h"

namespace media {

class VideoFrameStore {
public:
    // Makes `bgr` (width x height x 3 bytes) the newest frame under the next sequence number.
    // The buffers are swapped, so `bgr` comes back holding an older frame's bytes for reuse.
    void Publish(int width, int height, std::vector<std::uint8_t>& bgr);
    // Copies the newest frame into `frame` when it is newer than `frame.sequence`.
    bool CopyNewer(VideoFrame& frame) const;

private:
    mutable std::mutex mutex_;
    VideoFrame newest_;  // sequence 0: nothing published yet
};

}  // namespace media
