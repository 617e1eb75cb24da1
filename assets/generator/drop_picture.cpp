// The drop: a water drop seen from above, round head toward v = 0 and a short tail toward
// v = 1, filling the picture.
//
// The demo derives two things from this one picture: its alpha from the red channel
// (AlphaFromRed) and its normals from the gray level, which MakeNormalMap takes as the
// mean (R + G + B) / 3. Red is spoken for by the outline, so the dome is carried by green
// and blue together: G = B = dome (0..255) gives a gray level of R / 3 + 2/3 dome. Inside
// the drop that is a rim wall of 85 (a third of the height, where R steps from 0 to 255
// over the anti-aliased edge) with the dome rising smoothly from its top to 255 in the
// middle: the water meets the surface at a steep contact line, as a real drop does.
// Outside the drop all three are 0: no alpha, no height, a flat normal.
#include <cmath>

#include "pictures.h"
#include "shading.h"

namespace assets {

namespace {

constexpr int kSize = 64;
// The outline is the convex hull of two circles on the line u = 0.5: the head, about which
// the dome peaks, and a smaller one that rounds off the tail's tip. The drop covers
// [0.09, 0.91] in u and [0.07, 0.955] in v (texture units).
constexpr double kCentreU = 0.5;
constexpr double kHeadV = 0.48;
constexpr double kHeadRadius = 0.41;
constexpr double kTailV = 0.82;
constexpr double kTailRadius = 0.135;
// Angle at which the water meets the surface: a spherical cap rather than a hemisphere, so
// the dome rises steeply at the rim without an infinite slope.
constexpr double kContactAngle = 75.0 * kPi / 180.0;
// Width of the anti-aliased rim, in pixels.
constexpr double kRimPixels = 1.5;

// Signed distance (texture units, negative inside) from (x, y), taken from the head's
// centre with y toward the tail, to the outline.
double OutlineDistance(double x, double y) {
    const double length = kTailV - kHeadV;
    const double sine = (kHeadRadius - kTailRadius) / length;  // of the flanks' slant
    const double cosine = std::sqrt(1.0 - sine * sine);
    x = std::abs(x);
    const double along = -sine * x + cosine * y;
    if (along < 0.0) return std::hypot(x, y) - kHeadRadius;
    if (along > cosine * length) return std::hypot(x, y - length) - kTailRadius;
    return cosine * x + sine * y - kHeadRadius;  // on a straight flank
}

// Distance from the head's centre to the outline in the direction (dx, dy), a unit vector.
double OutlineReach(double dx, double dy) {
    double inside = 0.0;
    double outside = 1.0;
    for (int i = 0; i < 40; ++i) {
        const double t = (inside + outside) / 2.0;
        (OutlineDistance(t * dx, t * dy) < 0.0 ? inside : outside) = t;
    }
    return inside;
}

struct DropSample {
    double mask;    // 1 inside, 0 outside
    double height;  // 0 at and beyond the outline, 1 at the top of the dome
};

DropSample SampleDrop(double u, double v) {
    const double x = u - kCentreU;
    const double y = v - kHeadV;
    const double mask = Clamp01(0.5 - OutlineDistance(x, y) * kSize / kRimPixels);

    // The dome is a cap over the head, stretched along each ray from its centre to reach
    // the outline, so it runs smoothly down into the tail.
    const double distance = std::hypot(x, y);
    const double s = distance > 0.0 ? distance / OutlineReach(x / distance, y / distance) : 0.0;
    double height = 0.0;
    if (s < 1.0) {
        const double sine = std::sin(kContactAngle);
        const double cosine = std::cos(kContactAngle);
        height = (std::sqrt(1.0 - s * s * sine * sine) - cosine) / (1.0 - cosine);
    }
    return {mask, height};
}

}  // namespace

Canvas DrawDrop() {
    Canvas canvas(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const DropSample d = SampleDrop((x + 0.5) / kSize, (y + 0.5) / kSize);
            const double red = 255.0 * d.mask;
            const double dome = 255.0 * d.height;
            canvas.At(x, y) = {red, dome, dome};
        }
    }
    return canvas;
}

}  // namespace assets
