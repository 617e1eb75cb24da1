/*
 * Drives a shower of drops that enter near the top edge and head toward decreasing v. Reset
 * empties the list, clears the maps, asks for a wet clear and makes ten spawn attempts. Each Step
 * first makes ten more attempts with a 10 percent chance, then StepDrops moves the drops.
 */
#include "shower.h"

#include <cmath>
#include <numbers>

namespace plink {

void Shower::Reset() {
    frame_ = 0;
    RemoveAllDrops();
    owner_.ClearOffsetMaps();
    owner_.RequestWetClear();
    for (int i = 0; i < 10; ++i) SpawnDrop();
}

void Shower::Step() {
    if (random_.Percent() < 10)
        for (int i = 0; i < 10; ++i) SpawnDrop();
    StepDrops();
}

bool Shower::SpawnDrop() {
    // Maps of 8 x 8 stop at eight drops, so SpawnDrop then returns false without drawing.
    if (owner_.MapSize() == 8 && Drops().size() >= 8) return false;
    for (int attempt = 0; attempt < 11; ++attempt) {
        Drop d;
        d.lastChange = frame_;
        d.layer = 0;
        d.x = random_.R();
        d.y = 1.0 - 0.1 * random_.R();
        if (owner_.IsOccupiedAnyLayer(d.x, d.y)) continue;

        // The heading is within pi/12 of straight down. The single draw m ties size 0.4..1.0 to
        // speed 0.004..0.006, so bigger drops run faster.
        const double theta = (2.0 * random_.R() - 1.0) * std::numbers::pi / 12.0 - std::numbers::pi / 2.0;
        d.angle = 3.0 * std::numbers::pi / 2.0 - theta;
        const double m = random_.R();
        d.size = 0.6 * m + 0.4;
        const double speed = (0.4 * m + 0.8) * 0.005;
        d.dx = std::cos(theta) * speed;
        d.dy = std::sin(theta) * speed;
        if (owner_.PlaceDrop(0, d.x, d.y, d.angle, d.size, false)) {
            AppendDrop(d);
            return true;
        }
    }
    return false;
}

void Shower::MoveDrop(Drop& d) {
    if (frame_ - d.lastChange <= 5) return;
    // Percent values 0..70 keep the course, so once five quiet frames have passed a change comes
    // with a 29 percent chance each step.
    if (random_.Percent() <= 70) return;
    d.lastChange = frame_;
    const double theta = (2.0 * random_.R() - 1.0) * std::numbers::pi / 12.0 - std::numbers::pi / 2.0;
    const double speed = (0.8 * random_.R() + 0.4) * 0.005;
    d.dx = std::cos(theta) * speed;
    d.dy = std::sin(theta) * speed;
    d.angle = 3.0 * std::numbers::pi / 2.0 - theta;
}

}  // namespace plink
