// Small drawing helpers shared by the pictures: easing, distances, colour and a noise that
// depends only on its arguments (the pictures are the same on every build).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "canvas.h"

namespace assets {

inline constexpr double kPi = 3.14159265358979323846;

inline double Clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

inline double Mix(double a, double b, double t) { return a + (b - a) * t; }

inline Rgb Mix(const Rgb& a, const Rgb& b, double t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

inline Rgb Scale(const Rgb& c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// 0 below edge0, 1 above edge1, a smooth S between (edge0 may be the larger one).
inline double Smoothstep(double edge0, double edge1, double x) {
    const double t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

// Signed distance from (x, y) to a box centred on the origin with half sizes (hx, hy) and
// corners rounded with `radius`: negative inside.
inline double RoundBoxDistance(double x, double y, double hx, double hy, double radius) {
    const double qx = std::abs(x) - hx + radius;
    const double qy = std::abs(y) - hy + radius;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// A well-mixed 32-bit hash of a few integers.
inline std::uint32_t Hash(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// A number in [0, 1) drawn from the hash of the arguments.
inline double HashUnit(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0) {
    return static_cast<double>(Hash(a, b, c) >> 8) / static_cast<double>(1u << 24);
}

// Smooth value noise in [0, 1] on a lattice of periodU x periodV cells over the unit
// square, repeating with period 1 in u and v so pictures that use it tile seamlessly.
inline double TiledNoise(double u, double v, int periodU, int periodV, std::uint32_t seed) {
    const double x = u * periodU;
    const double y = v * periodV;
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto cell = [&](double cx, double cy) {
        const int ix = ((static_cast<int>(cx) % periodU) + periodU) % periodU;
        const int iy = ((static_cast<int>(cy) % periodV) + periodV) % periodV;
        return HashUnit(static_cast<std::uint32_t>(ix), static_cast<std::uint32_t>(iy), seed);
    };
    const double tx = Smoothstep(0.0, 1.0, x - fx);
    const double ty = Smoothstep(0.0, 1.0, y - fy);
    const double top = Mix(cell(fx, fy), cell(fx + 1, fy), tx);
    const double bottom = Mix(cell(fx, fy + 1), cell(fx + 1, fy + 1), tx);
    return Mix(top, bottom, ty);
}

inline double TiledNoise(double u, double v, int period, std::uint32_t seed) {
    return TiledNoise(u, v, period, period, seed);
}

// Averages f(u, v) over n x n points spread evenly across every pixel, u and v in texture
// units (0..1 across the picture), and stores the result: edges come out anti-aliased.
template <typename Shade>
void FillSupersampled(Canvas& canvas, int n, Shade shade) {
    const double w = canvas.width();
    const double h = canvas.height();
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            Rgb sum;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    const Rgb c = shade((x + (i + 0.5) / n) / w, (y + (j + 0.5) / n) / h);
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                }
            }
            canvas.At(x, y) = Scale(sum, 1.0 / (n * n));
        }
    }
}

}  // namespace assets
