// The host's live video: the newest frame of the video input (a camera, a file or a test
// picture, see media/video_input.h), opened when something first asks for it, the same
// frame as a texture, and the feed of the shown scene's media-texture operations.
//
// Threads: every operation here runs on the render thread. The input decodes on a thread of
// its own; the feed calls its scene on another (media_feed.h); the texture is made and
// filled here, on the render thread.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/device.h"
#include "media/video_input.h"
#include "media_feed.h"

class dxscene;

namespace host::detail {

class live_video {
public:
    live_video();
    ~live_video();
    live_video(const live_video&) = delete;
    live_video& operator=(const live_video&) = delete;

    // The newest frame, null until the input delivered one.
    const media::VideoFrame* frame();
    // The newest frame as an A8R8G8B8 texture on `device`; null without a device.
    gfx::BaseTexture* texture(gfx::Device* device);

    // Feeds `scene` the input's frames through its media-texture operations, from a media
    // thread (media_feed.h), or in step with host time when the input is clocked (the
    // picture of this host time handed over before this returns), for as long as it is the
    // scene given here; `scene_ready`: its
    // init has run on the device, so it may make its texture. A scene that refuses the
    // format is asked nothing more until another scene has been fed. Null stops the feed.
    void feed(dxscene* scene, bool scene_ready);
    // Stops feeding and waits until the media thread has left the scene.
    void stop_feed();

    // Lets go of the texture and stops the feed (the device is going away).
    void release_texture();
    // Stops the input too; the next request opens it again.
    void close();

private:
    void open();
    void poll();

    std::unique_ptr<media::VideoInput> input_;
    media::VideoFrame frame_;
    bool have_frame_ = false;
    std::uint64_t polled_in_frame_ = 0;
    gfx::Device* device_ = nullptr;
    gfx::Ref<gfx::Texture> texture_;
    std::uint64_t uploaded_ = 0;  // the frame's sequence now in the texture
    std::unique_ptr<media_feed> feed_;  // after input_, so that it stops before the input goes
};

live_video& live();

}  // namespace host::detail
