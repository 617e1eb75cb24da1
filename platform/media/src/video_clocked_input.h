// A video input whose pictures follow the caller's clock instead of the wall clock, for
// unattended runs that must look the same every time: the caller asks for the picture of a
// time, and gets picture number floor(time x rate) of its source.
//
// A movie is opened and decoded on a thread of its own (the media thread), a few pictures
// ahead of the one last asked for, and loops as a live movie does, its pictures numbered on
// across passes. A picture file shows its one picture; without a source, or once the source
// fails, the test picture of that time is drawn in the caller. The caller waits for the
// picture it asks for, at most a few seconds (a source that never opens or stalls is said
// once, and the last picture stays).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "media/video_input.h"
#include "video_decoder.h"

namespace media {

class ClockedVideoInput final : public VideoInput {
public:
    // `open` runs first on the media thread and gives the decoder of the source, setting
    // what it opened as the description, or null (having said why); a null `open` is the
    // test picture alone. `fifo` names a FIFO being opened, as for LiveVideoInput.
    using Opener = std::function<std::unique_ptr<VideoDecoder>(std::string& description)>;
    ClockedVideoInput(int width, int height, std::stop_source stop, Opener open, std::string description, std::string fifo);
    ClockedVideoInput(const ClockedVideoInput&) = delete;
    ClockedVideoInput& operator=(const ClockedVideoInput&) = delete;
    ~ClockedVideoInput() override;

    // The picture of the time last asked for (time 0 before any).
    bool Latest(VideoFrame& frame) override;
    bool At(double seconds, VideoFrame& frame) override;
    bool Clocked() const override { return true; }
    std::string Description() const override;

    // Pictures decoded ahead of the one asked for.
    static constexpr int Ahead = 4;

private:
    enum class State { Opening, Playing, Still, TestPicture };

    void Run();
    // Decodes until stopped, or until the source ends as a still or fails (false, with the
    // reason).
    bool Play(std::string& error);
    // Hands `pixels` as picture `key` of `source` to `frame` unless it holds it already.
    bool Deliver(int source, std::uint64_t key, const std::vector<std::uint8_t>& pixels, VideoFrame& frame);

    const int width_;
    const int height_;
    std::stop_source stop_;
    Opener open_;
    std::string fifo_;
    std::unique_ptr<VideoDecoder> decoder_;  // the media thread's

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    State state_;
    std::string description_;
    double interval_ = 0;                                   // seconds a movie picture lasts
    std::map<std::uint64_t, std::vector<std::uint8_t>> ahead_;  // decoded pictures by number
    std::uint64_t wanted_ = 0;   // the picture the caller asked for last
    std::uint64_t decoded_ = 0;  // pictures decoded so far: the next one's number
    double lastSeconds_ = 0;
    bool saidLate_ = false;

    // What the caller holds, so a picture is handed over once: source (0 movie, 1 test
    // picture) and number.
    int deliveredSource_ = -1;
    std::uint64_t deliveredKey_ = 0;
    std::uint64_t sequence_ = 0;
    std::vector<std::uint8_t> testPicture_;

    std::thread thread_;  // last, so it starts when everything it uses is there
};

}  // namespace media
