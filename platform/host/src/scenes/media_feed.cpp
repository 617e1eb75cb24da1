/*
 * Drives a scene's media-texture operations with frames from a video input, either on a thread of
 * its own or, in step, synchronously inside supply(). On the threaded path, the render thread sets
 * the input and the readiness through supply() under mutex_. The thread picks them up, fetches the
 * latest frame and runs hand_over(), which asks the format, creates the texture once the scene is
 * ready, and copies each new frame. The constructor blocks until the format has been answered, so
 * accepted() is settled once it returns.
 */
#include "media_feed.h"

#include <chrono>

#include "host/dxscene.h"
#include "host/media_sample.h"
#include "logging/log.h"

namespace host::detail {

namespace {

// How often the feed looks for a new frame when nothing wakes it: well below a frame of
// any source the input has (25 to 60 per second).
constexpr std::chrono::milliseconds look_interval{5};

// A frame of the input as the sample a scene copies from, valid during the call.
class frame_sample final : public media_sample {
public:
    // Holds a reference, not a copy, so the sample is only good while the wrapped frame is
    // unchanged, that is, for the one CopyMediaSample call.
    explicit frame_sample(media::VideoFrame& frame) : frame_(frame) {}
    gfx::HRESULT GetPointer(std::uint8_t** data) override {
        if (!data) return gfx::E_POINTER;
        *data = frame_.bgr.data();
        return gfx::S_OK;
    }
    long GetSize() const override { return static_cast<long>(frame_.bgr.size()); }

private:
    media::VideoFrame& frame_;
};

// The code is printed as eight hexadecimal digits after a cast to unsigned.
void say(const dxscene* scene, const char* operation, gfx::HRESULT hr) {
    logging::Warning(scene->_kind, logging::Format("the \"%s\" scene refused the live video's %s (0x%08X)", scene->_kind,
                                                   operation, static_cast<unsigned>(hr)));
}

}  // namespace

media_feed::media_feed(dxscene* scene, int width, int height, bool in_step)
    : scene_(scene), width_(width), height_(height), in_step_(in_step), format_width_(width), format_height_(height) {
    // In step there is no thread: the format is asked here on the calling thread, and a refusal
    // ends the feed at once.
    if (in_step) {
        accepted_ = answered_ = ask_format(width, height);
        ended_ = !accepted_;
        if (accepted_) dxscene::debug("the live video feeds the \"%s\" scene in step with host time", scene_->_kind);
        return;
    }
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
    std::unique_lock lock(mutex_);
    // Waits until run() has recorded the scene's answer, so accepted() holds the final answer
    // right after construction.
    wake_.wait(lock, [this] { return answered_; });
}

media_feed::~media_feed() {
    if (thread_.joinable()) {
        // Stopping and joining here means no call into the scene is still running once the
        // destructor returns.
        thread_.request_stop();
        wake_.notify_all();
        thread_.join();
    }
}

bool media_feed::accepted() const {
    const std::lock_guard lock(mutex_);
    return accepted_;
}

void media_feed::supply(media::VideoInput* input, bool scene_ready, double seconds) {
    if (in_step_) {
        if (ended_ || !input) return;
        // In step, the picture for this host time is read with At(), not the newest decoded one.
        input->At(seconds, frame_);
        // Only a refused format or texture ends the feed; a failed copy does not.
        if (!hand_over(scene_ready)) ended_ = true;
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        // Unchanged values neither set told_ nor wake the thread, which still looks again every
        // look_interval.
        if (input == input_ && scene_ready == ready_) return;
        input_ = input;
        ready_ = scene_ready;
        told_ = true;
    }
    wake_.notify_all();
}

bool media_feed::ask_format(int width, int height) {
    const gfx::HRESULT hr = scene_->SetMediaFormat(static_cast<gfx::UINT>(width), static_cast<gfx::UINT>(height), gfx::FMT_R8G8B8);
    // The base scene's refusal is the usual answer of a scene that shows no media.
    if (gfx::Failed(hr) && hr != gfx::E_NOTIMPL) say(scene_, "format", hr);
    return gfx::Succeeded(hr);
}

bool media_feed::hand_over(bool scene_ready) {
    // Sequence 0 is the empty frame: nothing has been decoded yet, so there is nothing to hand
    // over and the feed goes on.
    if (frame_.sequence == 0) return true;
    // A frame whose size differs from the last accepted format, such as 1280x720 after the 640x480
    // the feed began with, asks the format again and forces a new texture.
    if (frame_.width != format_width_ || frame_.height != format_height_) {
        if (!ask_format(frame_.width, frame_.height)) return false;
        format_width_ = frame_.width;
        format_height_ = frame_.height;
        texture_ = false;
    }
    if (!texture_) {
        // Until the render thread reports that the scene's init has run, the frame is held back
        // and the feed goes on.
        if (!scene_ready) return true;
        const gfx::HRESULT hr = scene_->CreateTexture(static_cast<gfx::UINT>(frame_.width), static_cast<gfx::UINT>(frame_.height),
                                                      gfx::FMT_A8R8G8B8);
        if (gfx::Failed(hr)) {
            say(scene_, "texture", hr);
            return false;
        }
        texture_ = true;
        // A fresh texture holds nothing, so the next frame is copied even if it already went to
        // the old texture.
        copied_ = 0;
    }
    if (frame_.sequence == copied_) return true;
    copied_ = frame_.sequence;
    frame_sample sample(frame_);
    // The pitch is three bytes per pixel with no padding, for example 1920 for a frame 640 wide.
    const gfx::HRESULT hr = scene_->CopyMediaSample(&sample, static_cast<long>(frame_.width) * 3);
    // A failing copy is reported once per feed, and the feed keeps going.
    if (gfx::Failed(hr) && !copy_failed_) {
        copy_failed_ = true;
        say(scene_, "frame", hr);
    }
    return true;
}

void media_feed::run(std::stop_token stop) {
    const bool accepted = ask_format(width_, height_);
    {
        const std::lock_guard lock(mutex_);
        answered_ = true;
        accepted_ = accepted;
    }
    wake_.notify_all();
    // A refused format ends the thread here; the destructor still joins it.
    if (!accepted) return;
    dxscene::debug("the live video feeds the \"%s\" scene through its media-texture operations", scene_->_kind);

    while (!stop.stop_requested()) {
        media::VideoInput* input = nullptr;
        bool ready = false;
        {
            std::unique_lock lock(mutex_);
            // Wakes when supply() changed something, when a stop is requested, or after
            // look_interval. The values are copied under the lock and the scene is called without
            // it, so supply() never waits on the scene.
            wake_.wait_for(lock, stop, look_interval, [this] { return told_; });
            told_ = false;
            input = input_;
            ready = ready_;
        }
        if (stop.stop_requested()) break;
        // With no input yet, hand_over sees whatever frame_ holds, which starts out empty.
        if (input) input->Latest(frame_);
        if (!hand_over(ready)) return;
    }
}

}  // namespace host::detail
