// The frame loop's clock: real time, or a fixed step per frame for reproducible runs.
//
// Two times are kept. Wall time runs always and feeds the statistics. Application time
// only runs while frame moving is on (it stops and starts with it) and can be advanced by
// hand for a single step.
#pragma once

#include <chrono>

namespace framework {

class FrameClock {
public:
    // fixedStep < 0: real time.
    explicit FrameClock(double fixedStep = -1.0);

    // Called once per frame: moves wall time on (by the step in fixed mode) and returns
    // the application time passed since the previous Tick (0 while stopped).
    double Tick();
    void Start();
    void Stop();
    bool Running() const { return running_; }
    // Moves application time on by `seconds` (a single step).
    void Advance(double seconds) { appTime_ += seconds; }

    double AppTime() const { return appTime_; }
    double WallTime() const { return wallTime_; }
    // The step a single step advances by.
    double StepLength() const { return fixedStep_ >= 0 ? fixedStep_ : 0.1; }

private:
    double Now() const;

    double fixedStep_;
    bool running_ = true;
    double appTime_ = 0;
    double wallTime_ = 0;
    double lastNow_ = 0;
    std::chrono::steady_clock::time_point origin_;
};

}  // namespace framework
