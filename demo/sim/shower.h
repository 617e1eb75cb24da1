// Drops entering near the v = 1 edge and running toward decreasing v, now and then
// changing course.
#pragma once

#include "drop_animation.h"

namespace plink {

class Shower : public DropAnimation {
public:
    Shower(DropHost& owner, RandomSource& random) : DropAnimation(owner, random, 0.001) {}
    void MoveDrop(Drop& d) override;
    void Reset() override;
    void Step() override;
    bool SpawnDrop();
};

}  // namespace plink
