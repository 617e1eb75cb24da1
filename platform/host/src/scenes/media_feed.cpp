#include "media_feed.h"

#include <chrono>
#include <cstdio>

#include "host/dxscene.h"
#include "host/media_sample.h"

namespace host::detail {

namespace {

// How often the feed looks for a new frame when nothing wakes it: well below a frame of
// any source the input has (25 to 60 per second).
constexpr std::chrono::milliseconds look_interval{5};

// A frame of the input as the sample a scene copies from, valid during the call.
class frame_sample final : public media_sample {
public:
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

void say(const dxscene* scene, const char* operation, gfx::HRESULT hr) {
    std::fprintf(stderr, "tavo: the \"%s\" scene refused the live video's %s (0x%08X)\n", scene->_kind, operation,
                 static_cast<unsigned>(hr));
}

}  // namespace

media_feed::media_feed(dxscene* scene, int width, int height)
    : scene_(scene), width_(width), height_(height), thread_([this](std::stop_token stop) { run(stop); }) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return answered_; });
}

media_feed::~media_feed() {
    thread_.request_stop();
    wake_.notify_all();
    thread_.join();
}

bool media_feed::accepted() const {
    const std::lock_guard lock(mutex_);
    return accepted_;
}

void media_feed::supply(media::VideoInput* input, bool scene_ready) {
    {
        const std::lock_guard lock(mutex_);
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

void media_feed::run(std::stop_token stop) {
    const bool accepted = ask_format(width_, height_);
    {
        const std::lock_guard lock(mutex_);
        answered_ = true;
        accepted_ = accepted;
    }
    wake_.notify_all();
    if (!accepted) return;
    dxscene::debug("the live video feeds the \"%s\" scene through its media-texture operations", scene_->_kind);

    media::VideoFrame frame;
    int format_width = width_, format_height = height_;
    bool texture = false;
    bool copy_failed = false;
    std::uint64_t copied = 0;  // sequence of the frame last handed over
    while (!stop.stop_requested()) {
        media::VideoInput* input = nullptr;
        bool ready = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, stop, look_interval, [this] { return told_; });
            told_ = false;
            input = input_;
            ready = ready_;
        }
        if (stop.stop_requested()) break;
        if (input) input->Latest(frame);
        if (frame.sequence == 0) continue;
        if (frame.width != format_width || frame.height != format_height) {
            if (!ask_format(frame.width, frame.height)) return;
            format_width = frame.width;
            format_height = frame.height;
            texture = false;
        }
        if (!texture) {
            if (!ready) continue;
            const gfx::HRESULT hr = scene_->CreateTexture(static_cast<gfx::UINT>(frame.width), static_cast<gfx::UINT>(frame.height),
                                                          gfx::FMT_A8R8G8B8);
            if (gfx::Failed(hr)) {
                say(scene_, "texture", hr);
                return;
            }
            texture = true;
            copied = 0;
        }
        if (frame.sequence == copied) continue;
        copied = frame.sequence;
        frame_sample sample(frame);
        const gfx::HRESULT hr = scene_->CopyMediaSample(&sample, static_cast<long>(frame.width) * 3);
        if (gfx::Failed(hr) && !copy_failed) {
            copy_failed = true;
            say(scene_, "frame", hr);
        }
    }
}

}  // namespace host::detail
