#include "video_live_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "video_test_picture.h"
#include "logging/log.h"

namespace media {
namespace {

// A source that falls further behind its own clock than this is taken to be slow rather
// than late: its pictures are shown as they come instead of in a rush to catch up.
constexpr std::chrono::milliseconds MaxLag{250};
// Time stamps that jump back, or ahead by more than this, start a new stretch of the clock.
constexpr double MaxGapSeconds = 5;
// How long to wait before asking a camera again that had no picture ready, and how long a
// camera may go without a picture before it counts as gone.
constexpr std::chrono::milliseconds RetryDelay{5};
constexpr std::chrono::seconds CameraSilence{5};

}  // namespace

LiveVideoInput::LiveVideoInput(int width, int height, std::stop_source stop, Opener open, std::string description,
                               std::string fifo)
    : width_(width),
      height_(height),
      stop_(std::move(stop)),
      open_(std::move(open)),
      fifo_(std::move(fifo)),
      opening_(open_ != nullptr),
      description_(std::move(description)),
      thread_([this] { Run(); }) {}

LiveVideoInput::~LiveVideoInput() {
    // Wakes the thread from its sleep (through the stop token) and from FFmpeg's blocking
    // reads (through the decoder's interrupt callback); an opening that waits for a FIFO's
    // writer ends when a writer comes and goes.
    stop_.request_stop();
    // Until the thread has left the opening: it may not have reached the wait yet when a
    // writer first comes.
    while (opening_ && !fifo_.empty()) {
        const int writer = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    thread_.join();
}

bool LiveVideoInput::Latest(VideoFrame& frame) { return store_.CopyNewer(frame); }

std::string LiveVideoInput::Description() const {
    const std::lock_guard lock(descriptionMutex_);
    return description_;
}

bool LiveVideoInput::SleepUntil(Clock::time_point deadline) {
    std::unique_lock lock(sleepMutex_);
    sleeper_.wait_until(lock, stop_.get_token(), deadline, [] { return false; });
    return !stop_.stop_requested();
}

void LiveVideoInput::WaitForStop() {
    std::unique_lock lock(sleepMutex_);
    sleeper_.wait(lock, stop_.get_token(), [] { return false; });
}

void LiveVideoInput::Run() {
    if (open_) {
        std::string opened = "test picture";
        decoder_ = open_(opened);
        {
            const std::lock_guard lock(descriptionMutex_);
            description_ = decoder_ ? opened : "test picture";
        }
        opening_ = false;
    }
    if (decoder_ != nullptr) {
        std::string error;
        if (PlaySource(error)) return;
        decoder_.reset();
        std::string failed;
        {
            const std::lock_guard lock(descriptionMutex_);
            failed = std::exchange(description_, "test picture");
        }
        SayStopped(failed, error);
    }
    ShowTestPicture();
}

bool LiveVideoInput::PlaySource(std::string& error) {
    const bool paced = decoder_->Kind() == VideoDecoder::Source::File;
    int picturesThisPass = 0;
    bool firstPass = true;
    Clock::time_point anchor;  // when the picture at anchorSeconds is due
    double anchorSeconds = 0;
    double lastSeconds = 0;
    Clock::time_point lastDue;
    Clock::time_point lastPicture = Clock::now();
    while (!stop_.stop_requested()) {
        double seconds = 0;
        switch (decoder_->Next(pixels_, seconds, error)) {
            case VideoDecoder::Step::Frame:
                if (paced) {
                    const Clock::time_point now = Clock::now();
                    const auto interval = std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(decoder_->FrameInterval()));
                    // Each pass, and each jump in the time stamps, starts one picture after
                    // the last one shown.
                    if (picturesThisPass == 0 || seconds < lastSeconds || seconds - lastSeconds > MaxGapSeconds) {
                        anchor = picturesThisPass == 0 && firstPass ? now : lastDue + interval;
                        anchorSeconds = seconds;
                    }
                    lastSeconds = seconds;
                    Clock::time_point due = anchor + std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double>(seconds - anchorSeconds));
                    if (now - due > MaxLag) {
                        anchor = now;
                        anchorSeconds = seconds;
                        due = now;
                    }
                    lastDue = due;
                    if (!SleepUntil(due)) return true;
                }
                ++picturesThisPass;
                lastPicture = Clock::now();
                store_.Publish(width_, height_, pixels_);
                break;
            case VideoDecoder::Step::Again:
                if (Clock::now() - lastPicture > CameraSilence) {
                    error = "no picture for " + std::to_string(CameraSilence.count()) + " seconds";
                    return false;
                }
                if (!SleepUntil(Clock::now() + RetryDelay)) return true;
                break;
            case VideoDecoder::Step::End:
                switch (EndOfPass(firstPass, static_cast<std::uint64_t>(picturesThisPass), error)) {
                    case PassEnd::NoPicture: return false;
                    case PassEnd::Still: WaitForStop(); return true;
                    case PassEnd::Again: break;
                }
                if (!decoder_->Rewind(error)) return false;
                firstPass = false;
                picturesThisPass = 0;
                break;
            case VideoDecoder::Step::Failed:
                // A read broken off by stopping is no failure.
                return stop_.stop_requested();
        }
    }
    return true;
}

void LiveVideoInput::ShowTestPicture() {
    using Frames = std::chrono::duration<Clock::rep, std::ratio<1, TestPictureFramesPerSecond>>;
    Clock::time_point start = Clock::now();
    for (std::uint64_t frame = 0;; ++frame) {
        DrawTestPicture(width_, height_, frame, pixels_);
        store_.Publish(width_, height_, pixels_);
        Clock::time_point due = start + std::chrono::duration_cast<Clock::duration>(Frames(frame + 1));
        const Clock::time_point now = Clock::now();
        // After a stall (a suspended process) the picture goes on from now rather than racing.
        if (now - due > MaxLag) {
            start = now - std::chrono::duration_cast<Clock::duration>(Frames(frame + 1));
            due = now;
        }
        if (!SleepUntil(due)) return;
    }
}

}  // namespace media
