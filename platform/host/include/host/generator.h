// The host's random source: seedable, so a presentation's timetable can be replayed.
#pragma once

#include <random>

#include "host/export.h"

class TAVO_HOST_API generator {
public:
    explicit generator(unsigned seed = 5489u) : engine_(seed) {}

    void seed(unsigned value) { engine_.seed(value); }
    // An exponentially distributed delay with the given mean (0 for a mean of 0 or less).
    double exponential(double mean);
    // Uniform in [low, high).
    double uniform(double low, double high);
    // Uniform among the whole numbers from low to high, both included (in either order).
    int integer(int low, int high);

private:
    double unit();  // uniform in [0, 1)
    std::mt19937 engine_;
};
