// Splashes at random places; the drops fly outward and slow down.
#pragma once

#include "drop_animation.h"

namespace plink {

class RainFall : public DropAnimation {
public:
    RainFall(DropHost& owner, RandomSource& random) : DropAnimation(owner, random, 0.02) {}
    void MoveDrop(Drop& d) override;
    void Reset() override;
    void Step() override;
    void NewSplash();
    double SplashRadius() const { return splashRadius_; }

private:
    double splashRadius_ = 0;
};

}  // namespace plink
