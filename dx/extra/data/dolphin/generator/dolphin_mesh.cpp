#include "dolphin_mesh.h"

#include "skin_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <vector>

namespace dolphin_data {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float nose_x = -100.0f;
constexpr float body_length = 172.0f;  // beak tip to the end of the tail stock
constexpr float flukes_end_x = 100.0f;

// The body's cross-section along its length s (0 at the beak's tip, 1 at the tail stock):
// half height, half width, and the height of its middle.
struct section {
    float s, half_height, half_width, centre;
};
constexpr section profile[] = {
    {0.00f, 1.2f, 1.2f, -5.0f},   {0.04f, 2.8f, 3.0f, -5.5f},   {0.09f, 3.6f, 3.8f, -5.0f},  // the beak
    {0.12f, 7.5f, 7.0f, -2.0f},   {0.18f, 12.5f, 11.0f, 0.0f},                              // the melon
    {0.28f, 17.0f, 14.0f, 0.5f},  {0.40f, 19.0f, 15.0f, 0.5f},  {0.52f, 17.5f, 13.5f, 0.5f},
    {0.66f, 13.0f, 9.5f, 1.0f},   {0.80f, 8.5f, 5.5f, 1.5f},    {0.92f, 5.5f, 3.0f, 1.5f},  // the tail stock,
    {1.00f, 3.5f, 2.2f, 1.5f},                                                              // taller than wide
};
constexpr std::size_t profile_size = std::size(profile);

// A smooth curve through the profile's values (a cubic Hermite spline with the slopes of
// the neighbouring points).
float profile_value(float s, float section::*field) {
    s = std::clamp(s, 0.0f, 1.0f);
    std::size_t i = 0;
    while (i + 2 < profile_size && profile[i + 1].s < s) ++i;
    const auto slope = [&](std::size_t k) {
        const std::size_t before = k == 0 ? 0 : k - 1, after = std::min(k + 1, profile_size - 1);
        return (profile[after].*field - profile[before].*field) / (profile[after].s - profile[before].s);
    };
    const float h = profile[i + 1].s - profile[i].s;
    const float t = (s - profile[i].s) / h;
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * (profile[i].*field) + (t3 - 2 * t2 + t) * h * slope(i) + (-2 * t3 + 3 * t2) * (profile[i + 1].*field) +
           (t3 - t2) * h * slope(i + 1);
}

float x_at(float s) { return nose_x + body_length * s; }
float s_at(float x) { return (x - nose_x) / body_length; }
float back_at(float x) {
    const float s = s_at(x);
    return profile_value(s, &section::centre) + profile_value(s, &section::half_height);
}

void add_body(mesh& m) {
    constexpr int rings = 44, around = 24;
    std::vector<ring> sections;
    for (int k = 0; k < rings; ++k) {
        // Closer together at the beak and melon, where the shape turns fastest.
        const float s = 0.006f + 0.994f * std::pow(static_cast<float>(k) / (rings - 1), 1.15f);
        const float h = profile_value(s, &section::half_height), w = profile_value(s, &section::half_width);
        const float centre = profile_value(s, &section::centre);
        ring r;
        for (int j = 0; j < around; ++j) {
            const float angle = 2.0f * pi * static_cast<float>(j) / around;  // 0 on the back
            // The belly is a little flatter than the back.
            const float c = std::cos(angle);
            const float y = centre + (c >= 0.0f ? h : 0.9f * h) * c;
            r.points.push_back({x_at(s), y, w * std::sin(angle)});
            const float from_back = angle <= pi ? angle : 2.0f * pi - angle;
            r.uvs.push_back({skin_u(x_at(s)), skin_v(from_back / pi)});
        }
        sections.push_back(std::move(r));
    }
    const float tip_y = profile_value(0.0f, &section::centre);
    const float end_y = profile_value(1.0f, &section::centre);
    add_tube(m, sections, {{nose_x, tip_y, 0.0f}, {}, {skin_u(nose_x), skin_v(0.55f)}},
             {{x_at(1.0f), end_y, 0.0f}, {}, {skin_u(x_at(1.0f)), skin_v(0.5f)}});
}

// A thin wing (fin, flipper or fluke): at each step `f` from root (0) to tip (1) a chord
// from `leading(f)` to `trailing(f)`, as thick as `thickness(f)` in the middle across
// `across` and sharp at both edges. Its faces take the skin of the body's flank
// `round_plus` (the side `across` points to) and `round_minus` of the way round from the back.
struct wing {
    std::function<glm::vec3(float)> leading, trailing;
    std::function<float(float)> thickness;
    glm::vec3 across;
    float round_plus, round_minus;
};

void add_wing(mesh& m, const wing& w, int steps, int chord_segments) {
    std::vector<ring> sections;
    for (int k = 0; k < steps; ++k) {
        const float f = static_cast<float>(k) / steps;  // the tip itself closes the wing
        const glm::vec3 lead = w.leading(f), trail = w.trailing(f);
        const float thick = w.thickness(f);
        ring r;
        const auto point = [&](float c, float side) {
            const glm::vec3 p = lead + (trail - lead) * c + w.across * (side * thick * std::sin(pi * c));
            r.points.push_back(p);
            const float round = side > 0 ? w.round_plus : side < 0 ? w.round_minus : 0.5f * (w.round_plus + w.round_minus);
            r.uvs.push_back({skin_u(p.x), skin_v(round)});
        };
        for (int c = 0; c <= chord_segments; ++c)
            point(static_cast<float>(c) / chord_segments, c == 0 || c == chord_segments ? 0.0f : 1.0f);
        for (int c = chord_segments - 1; c >= 1; --c) point(static_cast<float>(c) / chord_segments, -1.0f);
        sections.push_back(std::move(r));
    }
    const glm::vec3 root = 0.5f * (w.leading(0.0f) + w.trailing(0.0f));
    const glm::vec3 tip = 0.5f * (w.leading(1.0f) + w.trailing(1.0f));
    const float v = skin_v(0.5f * (w.round_plus + w.round_minus));
    add_tube(m, sections, {root, {}, {skin_u(root.x), v}}, {tip, {}, {skin_u(tip.x), v}});
}

void add_dorsal_fin(mesh& m) {
    constexpr float root_lead = -28.0f, root_trail = 7.0f, tip_x = 16.0f, height = 21.0f;
    const float tip_y = back_at(tip_x - 12.0f) + height;
    wing fin;
    // The root sinks a little into the back, so no gap shows where they meet.
    const auto base = [](float x) { return back_at(x) - 2.0f; };
    // The leading edge rises steeply, then sweeps back to the tip; the trailing edge is
    // hollow (a sickle-shaped fin).
    fin.leading = [=](float f) {
        const float x = root_lead + (tip_x - root_lead) * f * f;
        return glm::vec3(x, base(x) + (tip_y - base(x)) * f, 0.0f);
    };
    fin.trailing = [=](float f) {
        const float x = root_trail + (tip_x - root_trail) * f - 7.0f * std::sin(pi * f);
        return glm::vec3(x, base(x) + (tip_y - base(x)) * f, 0.0f);
    };
    fin.thickness = [](float f) { return 3.0f * (1.0f - f) + 0.4f; };
    fin.across = {0.0f, 0.0f, 1.0f};
    fin.round_plus = fin.round_minus = 0.02f;
    add_wing(m, fin, 8, 8);
}

void add_flipper(mesh& m, float side) {
    // From the lower flank behind the head, out, down and back.
    const float root_x = x_at(0.27f);
    const float s = s_at(root_x);
    const float root_y = profile_value(s, &section::centre) - 0.45f * profile_value(s, &section::half_height);
    const float root_z = side * 0.75f * profile_value(s, &section::half_width);
    const glm::vec3 tip{root_x + 22.0f, root_y - 17.0f, side * 34.0f};
    wing flipper;
    flipper.leading = [=](float f) {
        const glm::vec3 root{root_x - 7.0f, root_y, root_z};
        return root + (tip - root) * std::pow(f, 1.3f);
    };
    flipper.trailing = [=](float f) {
        const glm::vec3 root{root_x + 7.0f, root_y, root_z};
        return root + (tip - root) * f - glm::vec3(0.0f, 0.0f, side * 2.0f * std::sin(pi * f));
    };
    flipper.thickness = [](float f) { return 2.2f * (1.0f - f) + 0.35f; };
    const glm::vec3 span = glm::normalize(tip - glm::vec3(root_x, root_y, root_z));
    flipper.across = glm::normalize(glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), span));
    if (flipper.across.y < 0.0f) flipper.across = -flipper.across;
    flipper.round_plus = 0.35f;   // the upper face, as dark as the flank
    flipper.round_minus = 0.55f;  // the lower face
    add_wing(m, flipper, 6, 6);
}

void add_fluke(mesh& m, float side) {
    const float y = profile_value(1.0f, &section::centre);
    wing fluke;
    // The leading edge swept back to a pointed tip; the trailing edge hollow, meeting its
    // twin at a notch in the middle.
    fluke.leading = [=](float f) { return glm::vec3(60.0f + 38.0f * std::pow(f, 1.6f), y, side * (1.0f + 40.0f * f)); };
    fluke.trailing = [=](float f) {
        return glm::vec3(82.0f + 16.0f * f + 5.0f * std::sin(pi * f), y, side * (1.0f + 40.0f * f - 3.0f * std::sin(pi * f)));
    };
    fluke.thickness = [](float f) { return 3.0f * (1.0f - f) + 0.4f; };
    fluke.across = {0.0f, 1.0f, 0.0f};
    fluke.round_plus = 0.12f;   // the upper face: dark as the back
    fluke.round_minus = 0.62f;  // the lower face
    add_wing(m, fluke, 8, 8);
}

// The angle the tail is bent by at `a` units behind the bend's start, for a bend of
// `angle` at the flukes' end.
constexpr float bend_start_x = 10.0f;
constexpr float bend_axis_y = 1.5f;
float bend_angle(float a, float angle) { return angle * std::pow(std::clamp(a / (flukes_end_x - bend_start_x), 0.0f, 1.0f), 1.6f); }

// A point bent with the tail: the spine behind bend_start_x curls by bend_angle, and every
// point keeps its distance from the spine across it.
glm::vec3 bent(const glm::vec3& p, float angle) {
    if (p.x <= bend_start_x) return p;
    const float a = p.x - bend_start_x;
    constexpr int steps = 48;
    glm::vec2 spine(bend_start_x, bend_axis_y);
    for (int i = 0; i < steps; ++i) {  // midpoint rule along the spine
        const float phi = bend_angle(a * (static_cast<float>(i) + 0.5f) / steps, angle);
        spine += glm::vec2(std::cos(phi), std::sin(phi)) * (a / steps);
    }
    const float phi = bend_angle(a, angle);
    const float d = p.y - bend_axis_y;
    return {spine.x - std::sin(phi) * d, spine.y + std::cos(phi) * d, p.z};
}

}  // namespace

mesh dolphin_at_rest() {
    mesh m;
    add_body(m);
    add_dorsal_fin(m);
    add_flipper(m, 1.0f);
    add_flipper(m, -1.0f);
    add_fluke(m, 1.0f);
    add_fluke(m, -1.0f);
    compute_normals(m);
    return m;
}

mesh dolphin_with_tail(const mesh& rest, float angle) {
    mesh m = rest;
    for (vertex& v : m.vertices) v.position = bent(v.position, angle);
    compute_normals(m);
    return m;
}

}  // namespace dolphin_data
