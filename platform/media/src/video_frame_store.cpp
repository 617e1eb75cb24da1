/*
 * Passes the newest BGR frame between threads under one mutex: Publish swaps in the maker's buffer
 * and bumps the sequence, and CopyNewer copies it out only when it is newer.
 */
#include "video_frame_store.h"

#include <utility>

namespace media {

void VideoFrameStore::Publish(int width, int height, std::vector<std::uint8_t>& bgr) {
    const std::lock_guard lock(mutex_);
    newest_.width = width;
    newest_.height = height;
    newest_.bgr.swap(bgr);
    ++newest_.sequence;
}

bool VideoFrameStore::CopyNewer(VideoFrame& frame) const {
    const std::lock_guard lock(mutex_);
    // A reader whose frame still has sequence 0 gets nothing until the first Publish, and it never
    // gets the same frame twice.
    if (newest_.sequence == 0 || newest_.sequence <= frame.sequence) return false;
    frame.width = newest_.width;
    frame.height = newest_.height;
    frame.bgr = newest_.bgr;  // keeps the caller's capacity when the size is unchanged
    frame.sequence = newest_.sequence;
    return true;
}

}  // namespace media
