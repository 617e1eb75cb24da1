#include "rain_fall.h"

#include <cmath>
#include <numbers>

namespace plink {

void RainFall::Reset() {
    frame_ = 0;
    RemoveAllDrops();
    owner_.ClearOffsetMaps();
    owner_.RequestWetClear();
}

void RainFall::Step() {
    if (frame_ > 60 && random_.Percent() < 40) NewSplash();
    StepDrops();
}

void RainFall::NewSplash() {
    const double cx = random_.R();
    const double cy = random_.R();
    const double radius = (random_.R() * 0.06 + 0.01) * 1.5;
    splashRadius_ = radius;
    owner_.SetSplash(cx, cy, radius);
    for (int i = 0; i < 10; ++i) SpawnAround(cx, cy, splashRadius_, 0.005);
}

void RainFall::MoveDrop(Drop& d) {
    const double s = std::sqrt(d.dx * d.dx + d.dy * d.dy);
    // A drop that has come to rest has no direction to take; leave it as it is.
    if (s == 0) return;
    d.angle = 3.0 * std::numbers::pi / 2.0 - std::atan2(d.dy / s, d.dx / s);
    double slower = s - 0.1 * s * random_.R();
    if (slower > 0.005) slower = 0.005;
    d.dx = d.dx * slower / s;
    d.dy = d.dy * slower / s;
}

}  // namespace plink
