/*
 * Keeps two clocks: wall time, which always runs, and app time, which advances only while started.
 * Each tick moves by either a fixed step or the real elapsed time.
 */
#include "frame_clock.h"

namespace framework {

FrameClock::FrameClock(double fixedStep) : fixedStep_(fixedStep), origin_(std::chrono::steady_clock::now()) {}

double FrameClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

double FrameClock::Tick() {
    double passed = 0;
    // A fixed step of 0 or more makes every tick exactly that long, whatever the real time.
    if (fixedStep_ >= 0) {
        passed = fixedStep_;
        wallTime_ += fixedStep_;
    } else {
        const double now = Now();
        passed = now - lastNow_;
        lastNow_ = now;
        wallTime_ = now;
    }
    // While stopped, wall time still moves, but app time stays put and the tick reports 0.
    if (!running_) return 0;
    appTime_ += passed;
    return passed;
}

void FrameClock::Start() {
    if (running_) return;
    running_ = true;
    // Time spent stopped does not count.
    if (fixedStep_ < 0) lastNow_ = Now();
}

void FrameClock::Stop() { running_ = false; }

}  // namespace framework
