/*
 * Lays a row of 30 splashes along the segment from (x0, y0) to (x1, y1), one per Step once frame
 * 60 is passed. Each splash spawns 100 drops, which fall under gravity. The 'b' key picks a new
 * segment and restarts the count, and the drops stay.
 */
#include "splatch.h"

#include <cmath>
#include <numbers>

namespace plink {

void Splatch::Reset() {
    frame_ = 0;
    splatCount_ = 0;
    RemoveAllDrops();
    owner_.ClearOffsetMaps();
    owner_.RequestWetClear();
}

void Splatch::Step() {
    if (frame_ > 60 && splatCount_ < 30) {
        NextSplat();
        ++splatCount_;
    }
    StepDrops();
}

void Splatch::NextSplat() {
    // e runs from 0 at the first splash to 1 at the 30th, so the row starts on (x0, y0) and ends
    // on (x1, y1).
    const double e = splatCount_ / 29.0;
    const double q = random_.R();
    const double radius = random_.R() * 0.07;
    splashRadius_ = radius;
    const double ddx = x1_ - x0_;
    const double ddy = y1_ - y0_;
    const double g = std::sqrt(ddx * ddx + ddy * ddy);
    // The sideways jitter is sin(pi e) times up to 0.1, along the segment's unit normal (ddy,
    // -ddx) / g. It is zero at both ends and reaches at most 0.1 at e = 0.5.
    const double f = std::sin(std::numbers::pi * e) * 0.1 * (2.0 * q - 1.0);
    const double cx = x0_ + e * ddx + (ddy / g) * f;
    const double cy = y0_ + e * ddy - (ddx / g) * f;
    owner_.SetSplash(cx, cy, radius);
    for (int i = 0; i < 100; ++i) SpawnAround(cx, cy, splashRadius_, 0.0015);
}

void Splatch::MoveDrop(Drop& d) {
    const double s = std::sqrt(d.dx * d.dx + d.dy * d.dy);
    if (s > 0) d.angle = 3.0 * std::numbers::pi / 2.0 - std::atan2(d.dy / s, d.dx / s);
    d.dy -= 0.0001;
    const double s2 = std::sqrt(d.dx * d.dx + d.dy * d.dy);
    if (s2 == 0) return;
    double slower = s2 - 0.01 * s2 * random_.R();
    if (slower > 0.005) slower = 0.005;
    d.dx = d.dx * slower / s2;
    d.dy = d.dy * slower / s2;
}

void Splatch::OnKey(char key) {
    if (key != 'b') return;
    // Exactly four draws: x0 in [0.05, 0.35], x1 in [0.65, 0.95], and y0 and y1 in [0.1, 0.9].
    x0_ = (2.0 * random_.R() - 1.0) * 0.15 + 0.2;
    x1_ = (2.0 * random_.R() - 1.0) * 0.15 + 0.8;
    y0_ = (2.0 * random_.R() - 1.0) * 0.4 + 0.5;
    y1_ = (2.0 * random_.R() - 1.0) * 0.4 + 0.5;
    splatCount_ = 0;
}

}  // namespace plink
