// "zentrax2": a name plate on an enamelled dial, used both as the surface's colours and,
// through its gray levels, as its relief. Every part is drawn as a height (0..1) and a tint;
// the pixel is that height as a gray level, tinted by adding a colour whose three channels
// sum to zero, so the gray level (R + G + B) / 3 that MakeNormalMap reads is the height
// itself while the colours stay bright.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "pictures.h"
#include "shading.h"

namespace assets {

namespace {

constexpr int kSize = 256;
constexpr int kSamples = 3;  // per pixel and axis
constexpr double kCentre = kSize / 2.0;

// What a point of the plate is made of: its height and its colour (0..1 a channel; only
// the colour's difference from its own gray is used).
struct Material {
    double height = 0.0;
    Rgb tint;
};

// `top` laid over `base` where `cover` is 1, blended where it is between 0 and 1.
Material Over(const Material& base, const Material& top, double cover) {
    return {Mix(base.height, top.height, cover), Mix(base.tint, top.tint, cover)};
}

Rgb Hue(double turns) {
    const auto channel = [&](double offset) {
        const double t = turns + offset;
        return 0.5 + 0.5 * std::cos(2.0 * kPi * (t - std::floor(t)));
    };
    return {channel(0.0), channel(-1.0 / 3.0), channel(-2.0 / 3.0)};
}

// Stroke letters on a 4 x 6 grid (x right, y down), each a list of line segments.
struct Segment {
    double x0, y0, x1, y1;
};
const std::array<std::initializer_list<Segment>, 7> kLetters{{
    {{0, 0, 4, 0}, {4, 0, 0, 6}, {0, 6, 4, 6}},                                                // Z
    {{0, 0, 0, 6}, {0, 0, 4, 0}, {0, 3, 3, 3}, {0, 6, 4, 6}},                                  // E
    {{0, 6, 0, 0}, {0, 0, 4, 6}, {4, 6, 4, 0}},                                                // N
    {{0, 0, 4, 0}, {2, 0, 2, 6}},                                                              // T
    {{0, 6, 0, 0}, {0, 0, 3, 0}, {3, 0, 4, 1}, {4, 1, 4, 2}, {4, 2, 3, 3}, {3, 3, 0, 3}, {2, 3, 4, 6}},  // R
    {{0, 6, 2, 0}, {2, 0, 4, 6}, {0.8, 3.8, 3.2, 3.8}},                                        // A
    {{0, 0, 4, 6}, {4, 0, 0, 6}},                                                              // X
}};
constexpr double kLetterUnit = 3.8;      // pixels per grid step
constexpr double kLetterAdvance = 6.0;   // grid steps from one letter to the next
constexpr double kStrokeHalfWidth = 1.9; // pixels

double SegmentDistance(double x, double y, const Segment& s) {
    const double dx = s.x1 - s.x0;
    const double dy = s.y1 - s.y0;
    const double t = Clamp01(((x - s.x0) * dx + (y - s.y0) * dy) / (dx * dx + dy * dy));
    return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
}

// Signed distance (pixels) to the lettering "ZENTRAX" centred on the picture.
double LetteringDistance(double x, double y) {
    const double width = (kLetterAdvance * (kLetters.size() - 1) + 4.0) * kLetterUnit;
    const double left = kCentre - width / 2.0;
    const double top = kCentre - 3.0 * kLetterUnit;
    double best = 1e9;
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        const double lx = (x - left) / kLetterUnit - kLetterAdvance * static_cast<double>(i);
        const double ly = (y - top) / kLetterUnit;
        if (lx < -2.0 || lx > 6.0) continue;
        for (const Segment& s : kLetters[i]) best = std::min(best, SegmentDistance(lx, ly, s) * kLetterUnit);
    }
    return best - kStrokeHalfWidth;
}

// A round dome of `radius` pixels rising `rise` above `base` at (cx, cy); cover is 0 outside.
struct Dome {
    double height;
    double cover;
};
Dome RoundDome(double x, double y, double cx, double cy, double radius, double base, double rise) {
    const double r = std::hypot(x - cx, y - cy) / radius;
    const double cover = Smoothstep(1.0 + 0.5 / radius, 1.0 - 0.5 / radius, r);
    return {base + rise * std::sqrt(std::max(0.0, 1.0 - r * r)), cover};
}

const Rgb kSteel{0.25, 0.55, 0.75};
const Rgb kCopper{0.90, 0.45, 0.22};
const Rgb kBrass{0.90, 0.72, 0.30};
const Rgb kViolet{0.55, 0.30, 0.90};
const Rgb kLacquer{0.85, 0.12, 0.22};
const Rgb kGold{0.95, 0.75, 0.25};

Material PlateAt(double u, double v) {
    const double x = u * kSize;
    const double y = v * kSize;
    const double dx = x - kCentre;
    const double dy = y - kCentre;
    const double rho = std::hypot(dx, dy);
    const double angle = std::atan2(dy, dx);  // radians, 0 toward +x, turning toward +y

    // Brushed steel: fine streaks along u.
    const double brush = TiledNoise(u, v, 8, 256, 21) - 0.5 + 0.5 * (TiledNoise(u, v, 32, 64, 22) - 0.5);
    Material m{0.40 + 0.03 * brush, kSteel};

    // A raised copper frame, with a groove all round the picture's edge.
    const double outer = RoundBoxDistance(dx, dy, 124.0, 124.0, 14.0);
    const double inner = RoundBoxDistance(dx, dy, 112.0, 112.0, 8.0);
    const double frame = Smoothstep(0.5, -2.5, outer) * Smoothstep(-0.5, 2.5, inner);
    m = Over(m, {0.66 + 0.01 * brush, kCopper}, frame);
    m = Over(m, {0.20, kSteel}, Smoothstep(-0.5, 0.5, outer));

    // Brass rivets in the frame.
    struct Rivet {
        double x, y, radius;
    };
    constexpr std::array<Rivet, 8> rivets{{{14, 14, 5}, {242, 14, 5}, {14, 242, 5}, {242, 242, 5},
                                           {128, 10, 4.5}, {10, 128, 4.5}, {246, 128, 4.5}, {128, 246, 4.5}}};
    for (const Rivet& r : rivets) {
        const Dome d = RoundDome(x, y, r.x, r.y, r.radius, 0.62, 0.30);
        m = Over(m, {d.height, kBrass}, d.cover);
    }

    // The dial: a sunk groove round it, three rings coloured round the spectrum, a violet
    // band with engraved hour marks, and a sunburst in the middle.
    const double groove = Smoothstep(96.0, 98.0, rho) * Smoothstep(104.0, 102.0, rho);
    if (rho >= 72.0 && rho < 104.0) {
        const double ring = 0.5 - 0.5 * std::cos(2.0 * kPi * (rho - 72.0) / (26.0 / 3.0));
        const Material rings{0.46 + 0.26 * std::pow(ring, 0.7), Hue(angle / (2.0 * kPi))};
        m = Over(m, rings, Smoothstep(71.5, 72.5, rho) * Smoothstep(98.5, 97.5, rho));
    }
    m = Over(m, {0.24, kSteel}, groove);

    const double band = Smoothstep(43.0, 46.0, rho) * Smoothstep(72.5, 69.5, rho);
    if (band > 0.0) {
        // 24 marks, the quarter hours longer and wider.
        const double sector = angle / (2.0 * kPi) * 24.0;
        const double nearest = std::round(sector);
        const bool quarter = static_cast<int>(std::lround(nearest + 24.0)) % 6 == 0;
        const double across = std::abs(sector - nearest) * 2.0 * kPi / 24.0 * rho;  // pixels
        const double halfWidth = quarter ? 2.2 : 1.3;
        const double inside = quarter ? 49.0 : 54.0;
        const double mark = Smoothstep(halfWidth + 0.6, halfWidth - 0.6, across) * Smoothstep(inside - 1.0, inside + 1.0, rho) *
                            Smoothstep(67.0, 65.0, rho);
        const Material dial = Over({0.60 + 0.015 * brush, kViolet}, {0.34, kGold}, mark);
        m = Over(m, dial, band);
    }
    const double burstCover = Smoothstep(41.0, 39.0, rho);
    if (burstCover > 0.0) {
        // Sixteen wedges, alternately raised orange and sunk yellow, domed toward the middle.
        const double wedge = 0.5 + 0.5 * std::cos(16.0 * angle);
        const double crown = 0.10 * std::sqrt(std::max(0.0, 1.0 - (rho / 40.0) * (rho / 40.0)));
        const double rise = Smoothstep(0.35, 0.65, wedge);
        const Material burst{0.46 + 0.20 * rise + crown, Mix(Hue(0.14), Hue(0.06), rise)};
        m = Over(m, burst, burstCover);
    }

    // The name plate across the middle: red lacquer, raised gold letters, a rivet each end.
    const double plate = RoundBoxDistance(dx, dy, 98.0, 19.0, 6.0);
    const double plateCover = Smoothstep(0.5, -0.5, plate);
    if (plateCover > 0.0) {
        const double bevel = Smoothstep(0.0, -3.0, plate);
        Material name{0.30 + 0.24 * bevel, kLacquer};
        const double letters = LetteringDistance(x, y);
        name = Over(name, {0.86 - 0.06 * Smoothstep(-kStrokeHalfWidth, 0.0, letters), kGold},
                    Smoothstep(0.6, -0.6, letters));
        for (const double cx : {kCentre - 88.0, kCentre + 88.0}) {
            const Dome d = RoundDome(x, y, cx, kCentre, 4.0, 0.58, 0.30);
            name = Over(name, {d.height, kBrass}, d.cover);
        }
        m = Over(m, name, plateCover);
    }
    return m;
}

// The height as the gray level, coloured without changing it: the tint's difference from
// its own gray, scaled down where it would leave 0..255.
Rgb Paint(const Material& m) {
    const double gray = Clamp01(m.height);
    const double mean = (m.tint.r + m.tint.g + m.tint.b) / 3.0;
    const std::array<double, 3> chroma{m.tint.r - mean, m.tint.g - mean, m.tint.b - mean};
    double strength = 0.9;
    for (const double c : chroma) {
        if (c > 0.0) strength = std::min(strength, (1.0 - gray) / c);
        if (c < 0.0) strength = std::min(strength, gray / -c);
    }
    return {255.0 * (gray + strength * chroma[0]), 255.0 * (gray + strength * chroma[1]),
            255.0 * (gray + strength * chroma[2])};
}

}  // namespace

Canvas DrawZentrax() {
    Canvas canvas(kSize, kSize);
    FillSupersampled(canvas, kSamples, [](double u, double v) { return Paint(PlateAt(u, v)); });
    return canvas;
}

}  // namespace assets
