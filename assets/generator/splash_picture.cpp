// The splash: where a drop lands, a white blot with a ragged rim, a few arms thrown out and
// droplets beyond them, on black. It is added into the wet-areas image, so black adds
// nothing and everything fades out before the edge of the round point sprite (radius 0.5).
#include <algorithm>
#include <array>
#include <cmath>

#include "pictures.h"
#include "shading.h"

namespace assets {

namespace {

constexpr int kSize = 64;
constexpr int kSamples = 4;  // per pixel and axis

// Arms flung out of the blot: direction (radians), length (texture units from the centre)
// and width at the root.
struct Arm {
    double angle;
    double length;
    double width;
};
constexpr std::array<Arm, 6> kArms{{
    {0.35, 0.39, 0.040},
    {1.45, 0.33, 0.032},
    {2.40, 0.42, 0.036},
    {3.30, 0.32, 0.045},
    {4.35, 0.39, 0.032},
    {5.35, 0.36, 0.038},
}};

// Loose droplets: direction, distance from the centre, radius, brightness.
struct Droplet {
    double angle;
    double distance;
    double radius;
    double level;
};
constexpr std::array<Droplet, 10> kDroplets{{
    {0.30, 0.425, 0.030, 0.95},
    {0.95, 0.33, 0.020, 0.80},
    {1.50, 0.375, 0.026, 0.90},
    {2.05, 0.40, 0.016, 0.70},
    {2.45, 0.445, 0.022, 0.85},
    {3.00, 0.36, 0.018, 0.75},
    {3.35, 0.38, 0.032, 0.95},
    {3.95, 0.42, 0.015, 0.70},
    {4.40, 0.43, 0.024, 0.90},
    {5.45, 0.41, 0.028, 0.90},
}};

// The blot's ragged outline: its radius in direction `angle`.
double BlotRadius(double angle) {
    return 0.215 * (1.0 + 0.10 * std::sin(3.0 * angle + 0.7) + 0.07 * std::sin(5.0 * angle + 2.1) +
                    0.04 * std::sin(9.0 * angle + 4.0));
}

// Brightness (0..1) of the splash at offset (x, y) from its centre.
double SplashLevel(double x, double y) {
    const double distance = std::hypot(x, y);
    const double angle = std::atan2(y, x);

    // A soft dome of white, its rim fading over a pixel or two.
    const double rim = BlotRadius(angle);
    double level = (1.0 - 0.25 * Clamp01(distance / rim)) * Smoothstep(rim + 0.03, rim - 0.02, distance);

    for (const Arm& arm : kArms) {
        // Distance along the arm and across it; the arm leaves the blot at its root width
        // and tapers to a point at its length.
        const double along = x * std::cos(arm.angle) + y * std::sin(arm.angle);
        const double across = -x * std::sin(arm.angle) + y * std::cos(arm.angle);
        const double root = 0.6 * BlotRadius(arm.angle);
        const double t = (along - root) / (arm.length - root);
        if (t <= 0.0 || t >= 1.0) continue;
        const double halfWidth = arm.width * std::pow(1.0 - t, 0.8);
        const double edge = Smoothstep(halfWidth + 0.012, halfWidth - 0.008, std::abs(across));
        level = std::max(level, edge * (0.85 - 0.2 * t));
    }
    for (const Droplet& d : kDroplets) {
        const double dx = x - d.distance * std::cos(d.angle);
        const double dy = y - d.distance * std::sin(d.angle);
        const double r = std::hypot(dx, dy);
        level = std::max(level, d.level * Smoothstep(d.radius + 0.01, d.radius - 0.008, r));
    }
    // Nothing may reach the sprite's round edge.
    return level * Smoothstep(0.5, 0.46, distance);
}

}  // namespace

Canvas DrawSplash() {
    Canvas canvas(kSize, kSize);
    FillSupersampled(canvas, kSamples, [](double u, double v) {
        const double level = 255.0 * SplashLevel(u - 0.5, v - 0.5);
        return Rgb{level, level, level};
    });
    return canvas;
}

}  // namespace assets
