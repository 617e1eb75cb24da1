// A video input whose pictures are made on a thread of its own (the host's media thread):
// its sources are opened there, first thing, so that whoever asked for the input never waits
// for a camera or a file (a FIFO waits in its opening until someone writes to it); then a
// camera or file decoder when one opened, the test picture otherwise or once that source
// fails. The newest picture waits in a store for whoever shows it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "media/video_input.h"
#include "video_decoder.h"
#include "video_frame_store.h"

namespace media {

class LiveVideoInput final : public VideoInput {
public:
    // Opens the source on the media thread with `open` (null: the test picture from the
    // start), which gives a decoder opened with a token of `stop` (so that stopping also
    // breaks off its blocking reads) and sets what it opened as the description, or gives
    // null and says why. `description` is what it is opening meanwhile. `fifo` names a FIFO
    // being opened: stopping while that opening waits opens it for writing, ending the wait.
    using Opener = std::function<std::unique_ptr<VideoDecoder>(std::string& description)>;
    LiveVideoInput(int width, int height, std::stop_source stop, Opener open, std::string description, std::string fifo);
    LiveVideoInput(const LiveVideoInput&) = delete;
    LiveVideoInput& operator=(const LiveVideoInput&) = delete;
    ~LiveVideoInput() override;

    bool Latest(VideoFrame& frame) override;
    std::string Description() const override;

private:
    using Clock = std::chrono::steady_clock;

    void Run();
    // Plays the decoder's pictures until stopped (true) or until the source fails (false,
    // with the reason in `error`).
    bool PlaySource(std::string& error);
    void ShowTestPicture();
    // Waits until `deadline`; false when stopped meanwhile.
    bool SleepUntil(Clock::time_point deadline);
    void WaitForStop();

    const int width_;
    const int height_;
    std::stop_source stop_;
    std::unique_ptr<VideoDecoder> decoder_;  // used only by the media thread once it runs
    Opener open_;                            // the media thread's first work, when given
    std::string fifo_;
    std::atomic<bool> opening_ = false;      // the media thread is inside open_
    std::vector<std::uint8_t> pixels_;       // the media thread's picture in the making
    VideoFrameStore store_;
    mutable std::mutex descriptionMutex_;
    std::string description_;
    std::mutex sleepMutex_;
    std::condition_variable_any sleeper_;
    std::thread thread_;  // last, so it starts when everything it uses is there
};

}  // namespace media
