/*
 * The caller's thread and the media thread share the state guarded by mutex_ and signal each other
 * through changed_. At records the picture number the caller wants and waits until Play has put
 * that picture in ahead_. Play, in turn, waits whenever it is Ahead pictures beyond that number.
 * Run opens the source and moves the state from Opening to Playing, Still or TestPicture, falling
 * back to TestPicture when the source fails. Deliver hands each new picture to the caller once.
 * The destructor requests a stop, wakes both sides and joins the thread.
 */
#include "video_clocked_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <utility>

#include "video_test_picture.h"
#include "logging/log.h"

namespace media {
namespace {

// How long the caller waits for a source to open or for a picture to be decoded.
constexpr std::chrono::seconds WaitLimit{10};
// The values stored in deliveredSource_.
constexpr int MovieSource = 0, TestPictureSource = 1;

// Picture number of `seconds` at one picture every `interval` seconds; a hair of slack so a
// time that is a whole number of pictures (0.04 x 25) lands on its picture, not before it.
std::uint64_t PictureAt(double seconds, double interval) {
    // Negative, zero or NaN inputs give picture 0; the negated tests also catch NaN. For example,
    // 0.079 s at 0.04 s per picture gives floor(1.975) = 1.
    if (!(seconds > 0) || !(interval > 0)) return 0;
    return static_cast<std::uint64_t>(std::floor(seconds / interval + 1e-6));
}

}  // namespace

// With no opener, no thread is started and the state begins as TestPicture.
ClockedVideoInput::ClockedVideoInput(int width, int height, std::stop_source stop, Opener open, std::string description,
                                     std::string fifo)
    : width_(width),
      height_(height),
      stop_(std::move(stop)),
      open_(std::move(open)),
      fifo_(std::move(fifo)),
      state_(open_ ? State::Opening : State::TestPicture),
      description_(open_ ? std::move(description) : "test picture") {
    if (open_) thread_ = std::thread([this] { Run(); });
}

// Stop requests wake every wait that takes the stop token; notify_all wakes the rest.
ClockedVideoInput::~ClockedVideoInput() {
    stop_.request_stop();
    changed_.notify_all();
    // An opening that waits for a FIFO's writer ends when a writer comes and goes.
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            if (state_ != State::Opening || fifo_.empty()) break;
        }
        // A non-blocking open for writing fails while the FIFO has no reader, so this retries
        // every 10 ms until the media thread's open has left Opening.
        const int writer = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (thread_.joinable()) thread_.join();
}

std::string ClockedVideoInput::Description() const {
    const std::lock_guard lock(mutex_);
    return description_;
}

// Because At is called with the last time asked for, this may wait like At does, and it returns
// false when the caller already holds that picture.
bool ClockedVideoInput::Latest(VideoFrame& frame) {
    double seconds = 0;
    {
        const std::lock_guard lock(mutex_);
        seconds = lastSeconds_;
    }
    return At(seconds, frame);
}

// sequence_ moves on only when the source or the picture number changes. A frame that already
// carries the current sequence gets nothing and false, so asking twice for picture 7 copies it
// only once.
bool ClockedVideoInput::Deliver(int source, std::uint64_t key, const std::vector<std::uint8_t>& pixels, VideoFrame& frame) {
    if (source != deliveredSource_ || key != deliveredKey_) {
        deliveredSource_ = source;
        deliveredKey_ = key;
        ++sequence_;
    }
    if (frame.sequence == sequence_) return false;
    frame.width = width_;
    frame.height = height_;
    frame.bgr = pixels;
    frame.sequence = sequence_;
    return true;
}

bool ClockedVideoInput::At(double seconds, VideoFrame& frame) {
    std::unique_lock lock(mutex_);
    lastSeconds_ = seconds;
    const auto deadline = std::chrono::steady_clock::now() + WaitLimit;
    const std::stop_token stopping = stop_.get_token();
    // Gives the opening up to WaitLimit; stopping ends the wait at once.
    changed_.wait_until(lock, stopping, deadline, [this] { return state_ != State::Opening; });

    if (state_ == State::Playing) {
        const std::uint64_t picture = PictureAt(seconds, interval_);
        // wanted_ only grows, and growing it wakes Play if it was waiting for room.
        if (picture > wanted_) {
            wanted_ = picture;
            changed_.notify_all();
        }
        const std::uint64_t shown = wanted_;  // host time runs forward; an earlier ask gets the latest
        // This also ends when the state leaves Playing, such as a pass that ends as a still or a
        // failure. The branches below then serve the new state.
        changed_.wait_until(lock, stopping, deadline,
                            [this, shown] { return state_ != State::Playing || ahead_.contains(shown); });
        if (const auto found = ahead_.find(shown); found != ahead_.end()) return Deliver(MovieSource, shown, found->second, frame);
    }
    if (state_ == State::Still) {
        // A still keeps its one picture under number 0, so every time shows it, and it is handed
        // over only once.
        if (const auto found = ahead_.find(0); found != ahead_.end()) return Deliver(MovieSource, 0, found->second, frame);
    }
    if (state_ == State::TestPicture) {
        const std::uint64_t picture = PictureAt(seconds, 1.0 / TestPictureFramesPerSecond);
        // Redrawn only when the picture number or the source changes.
        if (deliveredSource_ != TestPictureSource || deliveredKey_ != picture)
            DrawTestPicture(width_, height_, picture, testPicture_);
        return Deliver(TestPictureSource, picture, testPicture_, frame);
    }
    // Still opening, or the picture is late: the last one stays.
    if (!saidLate_ && !stopping.stop_requested()) {
        saidLate_ = true;
        logging::Warning("media", logging::Format("%s gave no picture for %.3f s within %lld seconds; the last picture stays",
                                                  description_.c_str(), seconds, static_cast<long long>(WaitLimit.count())));
    }
    return false;
}

// Body of the media thread.
void ClockedVideoInput::Run() {
    std::string opened = "test picture";
    // The opener may block, for example on a FIFO with no writer, which is why the destructor
    // opens one.
    decoder_ = open_(opened);
    {
        const std::lock_guard lock(mutex_);
        if (decoder_) {
            description_ = opened;
            interval_ = decoder_->FrameInterval();
            state_ = State::Playing;
        } else {
            description_ = "test picture";
            state_ = State::TestPicture;
        }
    }
    changed_.notify_all();
    if (!decoder_) return;

    std::string error;
    // Play returns true when stopped or settled as a still. Only a failure falls through to the
    // test picture.
    if (Play(error)) return;
    std::string failed;
    {
        const std::lock_guard lock(mutex_);
        // Keeps the failing source's name for the warning while the input switches to the test
        // picture.
        failed = std::exchange(description_, "test picture");
        state_ = State::TestPicture;
        ahead_.clear();
    }
    changed_.notify_all();
    SayStopped(failed, error);
}

bool ClockedVideoInput::Play(std::string& error) {
    const std::stop_token stopping = stop_.get_token();
    std::vector<std::uint8_t> pixels;
    bool firstPass = true;
    std::uint64_t thisPass = 0;
    while (!stopping.stop_requested()) {
        {
            std::unique_lock lock(mutex_);
            // Decoding pauses once it is Ahead pictures beyond wanted_. For example, with wanted_
            // 10 it decodes up to picture 13 and waits once decoded_ reaches 14.
            changed_.wait(lock, stopping, [this] { return decoded_ < wanted_ + Ahead; });
            if (stopping.stop_requested()) return true;
        }
        double seconds = 0;
        switch (decoder_->Next(pixels, seconds, error)) {
            case VideoDecoder::Step::Frame: {
                ++thisPass;
                const std::lock_guard lock(mutex_);
                // Pictures numbered below wanted_ are decoded but not kept, so after a jump
                // forward the decoder catches up without storing them.
                if (decoded_ >= wanted_) ahead_[decoded_] = pixels;
                ++decoded_;
                // Drops pictures that the caller has moved past.
                std::erase_if(ahead_, [this](const auto& entry) { return entry.first < wanted_; });
                changed_.notify_all();
                break;
            }
            case VideoDecoder::Step::Again:
                // Files do not say this; wait a moment all the same.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                break;
            case VideoDecoder::Step::End:
                // decoded_ is not reset between passes, so the next pass's pictures number on from
                // the last.
                switch (EndOfPass(firstPass, thisPass, error)) {
                    case PassEnd::NoPicture: return false;
                    case PassEnd::Still: {
                        // Its one picture for every time.
                        {
                            const std::lock_guard lock(mutex_);
                            ahead_.clear();
                            // `pixels` still holds the last picture decoded.
                            ahead_[0] = pixels;
                            state_ = State::Still;
                        }
                        changed_.notify_all();
                        return true;
                    }
                    case PassEnd::Again: break;
                }
                if (!decoder_->Rewind(error)) return false;
                firstPass = false;
                thisPass = 0;
                break;
            case VideoDecoder::Step::Failed:
                // A decoder failure counts as a failure unless it came from a stop request.
                return stopping.stop_requested();
        }
    }
    return true;
}

}  // namespace media
