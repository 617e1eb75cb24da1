// The one source of randomness of the drop animations.
//
// The animations draw three forms of numbers from it, in the order their algorithms write
// them. The generator is never seeded from the clock, so every run repeats the same drops;
// tests hand in a scripted source to steer an animation step by step.
#pragma once

#include <random>

namespace plink {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform non-negative integer with at least 15 random low bits, like the C library's rand().
    virtual int Next() = 0;

    // r: a value in [0, 1] in 256 steps; both ends can occur.
    double R() { return (Next() % 256) / 255.0; }
    // percent: 0..99.
    int Percent() { return Next() % 100; }
    // randomLayer: 0..3.
    int RandomLayer() { return Next() % 4; }
};

// The default source: a fixed-seed Mersenne twister.
class DefaultRandomSource final : public RandomSource {
public:
    int Next() override { return static_cast<int>(engine_() & 0x7FFFFFFF); }

private:
    std::mt19937 engine_{1u};
};

}  // namespace plink
