// A row of splashes walking along a line; the drops fall under gravity and the trails
// never dry. 'b' starts a new row on a new line.
#pragma once

#include "drop_animation.h"

namespace plink {

class Splatch : public DropAnimation {
public:
    Splatch(DropHost& owner, RandomSource& random) : DropAnimation(owner, random, 0.004) {}
    void MoveDrop(Drop& d) override;
    void Reset() override;
    void Step() override;
    void OnKey(char key) override;
    std::uint32_t FadeFactor() const override { return 0x00FFFFFF; }
    void NextSplat();

    int SplatCount() const { return splatCount_; }
    double X0() const { return x0_; }
    double X1() const { return x1_; }
    double Y0() const { return y0_; }
    double Y1() const { return y1_; }

private:
    double splashRadius_ = 0;
    double x0_ = 0.15, x1_ = 0.7, y0_ = 0.7, y1_ = 0.7;
    int splatCount_ = 0;
};

}  // namespace plink
