/*
 * Keeps one video input for the host, opened on first demand, and serves its newest frame in three
 * ways. It is a frame read at most once per runtime frame, a texture on a device that is refilled
 * only when the frame's sequence changes, and a media_feed that hands frames to one scene. The
 * texture and the feed belong to the device and scene they were made for, and changing either
 * drops them. close() tears down in order: feed, texture, then input.
 */
#include "live_video.h"

#include <cstring>

#include "../scene/runtime.h"
#include "logging/log.h"

namespace host::detail {

// One instance per process, made on the first call.
live_video& live() {
    static live_video instance;
    return instance;
}

live_video::live_video() = default;
live_video::~live_video() = default;

void live_video::open() {
    // Returns at once when the input exists, so every caller may call this before using input_.
    if (input_) return;
    runtime& r = rt();
    media::VideoInputOptions options;
    options.camera = r.video.camera;
    options.file = r.video.file;
    options.clocked = r.video.clocked;
    input_ = media::VideoInput::Open(options);
    logging::Debug("", "live video from " + input_->Description());
}

void live_video::poll() {
    runtime& r = rt();
    // Reads the input once per runtime frame, so frame() and texture() in the same frame see the
    // same picture. The input_ check lets a poll after close() open the input again, even within
    // that frame.
    if (polled_in_frame_ == r.frame && input_) return;
    polled_in_frame_ = r.frame;
    open();
    // When At answers false, the previous frame and have_frame_ stay as they were.
    if (input_->At(r.time, frame_)) have_frame_ = true;
}

void live_video::feed(dxscene* scene, bool scene_ready) {
    // A new or null scene drops the old feed first, so the media thread has left the old scene
    // before anything else happens.
    if (feed_ && feed_->scene() != scene) stop_feed();
    if (!scene) return;
    if (!feed_) {
        open();
        // The input delivers every frame at the size its options give.
        const media::VideoInputOptions sizes;
        feed_ = std::make_unique<media_feed>(scene, sizes.width, sizes.height, input_->Clocked());
    }
    // A refusing scene keeps its feed, so it is asked nothing more until feed() is given another
    // scene.
    if (!feed_->accepted()) return;
    open();
    feed_->supply(input_.get(), scene_ready, rt().time);
}

void live_video::stop_feed() { feed_.reset(); }

const media::VideoFrame* live_video::frame() {
    poll();
    return have_frame_ ? &frame_ : nullptr;
}

gfx::BaseTexture* live_video::texture(gfx::Device* device) {
    if (!device) return nullptr;
    poll();
    // The texture belongs to one device; a new device drops it and forces an upload.
    if (device != device_) {
        texture_.Reset();
        device_ = device;
        uploaded_ = 0;
    }
    if (!have_frame_) return nullptr;
    if (texture_) {
        gfx::SurfaceDesc desc;
        texture_->GetLevelDesc(0, &desc);
        // For example, a 640x480 frame after a 320x240 one drops the texture, which is then made
        // again at the new size.
        if (desc.width != static_cast<gfx::UINT>(frame_.width) || desc.height != static_cast<gfx::UINT>(frame_.height)) texture_.Reset();
    }
    if (!texture_) {
        if (gfx::Failed(device->CreateTexture(static_cast<gfx::UINT>(frame_.width), static_cast<gfx::UINT>(frame_.height), 1, 0,
                                              gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &texture_)))
            return nullptr;
        uploaded_ = 0;
    }
    // uploaded_ 0 means the texture holds nothing yet, so a frame with sequence 0 is still
    // uploaded once.
    if (uploaded_ != frame_.sequence || uploaded_ == 0) {
        gfx::LockedRect locked;
        if (gfx::Succeeded(texture_->LockRect(0, &locked, nullptr, 0))) {
            for (int y = 0; y < frame_.height; ++y) {
                // Source rows are packed at width*3 bytes (1920 for 640 wide), while destination
                // rows step by the lock's Pitch, which may be wider.
                const std::uint8_t* from = &frame_.bgr[static_cast<size_t>(y) * frame_.width * 3];
                auto* to = static_cast<std::uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
                for (int x = 0; x < frame_.width; ++x) {
                    to[4 * x + 0] = from[3 * x + 0];
                    to[4 * x + 1] = from[3 * x + 1];
                    to[4 * x + 2] = from[3 * x + 2];
                    // The three bytes go over in their order, and the fourth is set to 0xFF so
                    // every pixel is opaque.
                    to[4 * x + 3] = 0xFF;
                }
            }
            texture_->UnlockRect(0);
            // When the lock fails, uploaded_ stays unchanged, so the next call tries again.
            uploaded_ = frame_.sequence;
        }
    }
    return texture_.Get();
}

void live_video::release_texture() {
    stop_feed();
    texture_.Reset();
    device_ = nullptr;
    uploaded_ = 0;
}

void live_video::close() {
    release_texture();  // the feed first: it reads the input
    input_.reset();
    have_frame_ = false;
    frame_ = {};
}

}  // namespace host::detail
