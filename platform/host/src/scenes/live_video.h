// The host's live video: the newest frame of the video input (a camera, a file or a test
// picture, see media/video_input.h), opened when something first asks for it, and the
// same frame as a texture.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/device.h"
#include "media/video_input.h"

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

    // Lets go of the texture (the device is going away).
    void release_texture();
    // Stops the input too; the next request opens it again.
    void close();

private:
    void poll();

    std::unique_ptr<media::VideoInput> input_;
    media::VideoFrame frame_;
    bool have_frame_ = false;
    std::uint64_t polled_in_frame_ = 0;
    gfx::Device* device_ = nullptr;
    gfx::Ref<gfx::Texture> texture_;
    std::uint64_t uploaded_ = 0;  // the frame's sequence now in the texture
};

live_video& live();

}  // namespace host::detail
