/*
 * Random draws that all transform one uniform value in [0, 1), built from 53 engine bits.
 */
#include "host/generator.h"

#include <cmath>
#include <cstdint>
#include <utility>

double generator::unit() {
    // 53 random bits: the same numbers on every standard library, unlike the distributions.
    const std::uint64_t high = engine_() >> 5;  // 27 bits
    const std::uint64_t low = engine_() >> 6;   // 26 bits
    // 9007199254740992 is 2^53, so the value lies in [0, 1) in steps of 2^-53.
    return static_cast<double>((high << 26) | low) / 9007199254740992.0;
}

double generator::exponential(double mean) {
    if (!(mean > 0)) return 0.0;
    // log1p(-u) is log(1 - u), and u < 1, so log 0 is never taken.
    return -mean * std::log1p(-unit());
}

double generator::uniform(double low, double high) { return low + (high - low) * unit(); }

int generator::integer(int low, int high) {
    if (low > high) std::swap(low, high);
    const double span = static_cast<double>(high) - static_cast<double>(low) + 1.0;
    // For integer(1, 6) the span is 6 and floor(u·6) is 0..5, which gives 1..6.
    return static_cast<int>(static_cast<double>(low) + std::floor(unit() * span));
}
