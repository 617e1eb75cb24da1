// Hands the frames of the host's video input to a scene through its media-texture
// operations, on a thread of its own (a media thread), as a video renderer would:
//   1. SetMediaFormat(width, height, FMT_R8G8B8): the frames' size and their 24-bit
//      blue-green-red layout. A scene that refuses (the base dxscene: E_NOTIMPL) is asked
//      nothing more;
//   2. CreateTexture(width, height, FMT_A8R8G8B8), once the render thread says the scene
//      has been initialised on its device; a refusal ends the feed (the scene has said why);
//   3. CopyMediaSample(frame, width * 3) for every new frame from then on.
// A frame of another size starts again at 1.
//
// Threads: made, told and destroyed on the render thread; the scene's operations run on
// the feed's thread only, which makes no device call of its own (what the scene may do
// there is in dxscene.h). The scene must outlive the feed.
//
// In step (a run with a fixed step, whose pictures follow host time): there is no thread;
// each supply() hands the scene the input's picture of that host time on the render
// thread, after the frame has drawn the scene (which shows it in the next frame).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>

#include "media/video_input.h"

class dxscene;

namespace host::detail {

class media_feed {
public:
    // Starts the thread (none in step) and returns once the scene has answered step 1.
    media_feed(dxscene* scene, int width, int height, bool in_step = false);
    // Stops the thread and waits for it (and so for a call into the scene to end).
    ~media_feed();
    media_feed(const media_feed&) = delete;
    media_feed& operator=(const media_feed&) = delete;

    dxscene* scene() const { return scene_; }
    // Whether the scene took the format (so frames are worth opening the input for).
    bool accepted() const;
    // Render thread: where the frames come from (it must outlive the feed, or be replaced
    // first), and whether the scene's init has run on the device. In step, the picture of
    // host time `seconds` is handed over before this returns.
    void supply(media::VideoInput* input, bool scene_ready, double seconds);
    bool in_step() const { return in_step_; }

private:
    void run(std::stop_token stop);
    // Steps 1 and 2 for frames of this size; false when the scene refused.
    bool ask_format(int width, int height);
    // Hands `frame_` over as far as the scene is ready for it; false when the feed ends.
    bool hand_over(bool scene_ready);

    dxscene* const scene_;
    const int width_, height_;
    const bool in_step_;

    // The caller's side (the feed's thread, or the render thread in step).
    media::VideoFrame frame_;
    int format_width_ = 0, format_height_ = 0;
    bool texture_ = false;
    bool copy_failed_ = false;
    bool ended_ = false;
    std::uint64_t copied_ = 0;  // sequence of the frame last handed over

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    bool answered_ = false, accepted_ = false;
    media::VideoInput* input_ = nullptr;
    bool ready_ = false;
    bool told_ = false;  // input_ or ready_ changed since the thread last looked
    std::jthread thread_;  // last: it starts when everything it uses is there
};

}  // namespace host::detail
