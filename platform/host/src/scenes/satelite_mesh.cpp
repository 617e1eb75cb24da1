/*
 * Builds a fresh triangle list for the satelite scene on each call, from its shape and a time in
 * seconds. The list is either 24 turning blocks on a ring or a tube along a torus knot, and either
 * can be distorted. Faces carry fixed shades in place of lighting, so the mesh reads as solid
 * while lighting is off.
 */
#include "satelite_mesh.h"

#include <cmath>
#include <numbers>

#include "gfx/math.h"

namespace host::detail {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Each of the four bytes is interpolated on its own and rounded; for example, 200 toward 0 at t =
// 0.25 gives 150.
gfx::DWORD mix(gfx::DWORD a, gfx::DWORD b, float t) {
    const auto channel = [&](int shift) {
        const float x = static_cast<float>((a >> shift) & 0xFF), y = static_cast<float>((b >> shift) & 0xFF);
        return static_cast<gfx::DWORD>(x + (y - x) * t + 0.5f) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

// Makes the colour opaque and darkens it toward black: f = 0.75 keeps three quarters of each
// channel, so 0xC8 becomes 150.
gfx::DWORD shade(gfx::DWORD c, float f) { return mix(0xFF000000 | (c & 0xFFFFFF), 0xFF000000, 1.0f - f); }

void add_triangle(std::vector<mesh_vertex>& out, const gfx::Vec3& a, const gfx::Vec3& b, const gfx::Vec3& c, gfx::DWORD color) {
    out.push_back({a.x, a.y, a.z, color});
    out.push_back({b.x, b.y, b.z, color});
    out.push_back({c.x, c.y, c.z, color});
}

// A block centred at `at`, `size` on each side, turned by `angle` about y, its faces shaded
// so the block reads as solid without lights.
void add_block(std::vector<mesh_vertex>& out, const gfx::Vec3& at, float size, float angle, gfx::DWORD color) {
    const float h = size / 2;
    gfx::Vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the corner index pick the sign along x, y and z, so corners 0 and 7
        // are opposite.
        const gfx::Vec3 local{(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h};
        const float c = std::cos(angle), s = std::sin(angle);
        // Each corner is turned by angle about y before it is moved to `at`.
        corner[i] = at + gfx::Vec3{local.x * c + local.z * s, local.y, -local.x * s + local.z * c};
    }
    static constexpr int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4}, {1, 5, 7, 3}, {2, 3, 7, 6}, {0, 4, 5, 1}};
    static constexpr float light[6] = {0.75f, 0.75f, 0.6f, 0.9f, 1.0f, 0.45f};
    for (int f = 0; f < 6; ++f) {
        const gfx::DWORD c = shade(color, light[f]);
        const auto& q = faces[f];
        // Two triangles per face give 12 triangles, or 36 vertices, per block.
        add_triangle(out, corner[q[0]], corner[q[1]], corner[q[2]], c);
        add_triangle(out, corner[q[0]], corner[q[2]], corner[q[3]], c);
    }
}

void ring_of_blocks(std::vector<mesh_vertex>& out, const satelite::shape& s, float t) {
    constexpr int blocks = 24;
    for (int i = 0; i < blocks; ++i) {
        // The ring turns at 0.3 radians a second, and its 24 blocks give 864 vertices per call.
        const float theta = 2 * pi * static_cast<float>(i) / blocks + 0.3f * t;
        float radius = s.distance;
        float lift = 0;
        if (s.distort) {
            // Distortion swells the radius by up to 15 percent three times around the ring and
            // lifts blocks up and down twice around it.
            radius *= 1.0f + 0.15f * std::sin(3 * theta + 2 * t);
            lift = 0.2f * s.distance * std::sin(2 * theta + t);
        }
        const gfx::Vec3 at{radius * std::cos(theta), lift, radius * std::sin(theta)};
        const float hue = 0.5f + 0.5f * std::sin(theta);
        // Each block turns with its angle around the ring, and its colour moves between the two
        // colours with the sine of that angle.
        add_block(out, at * s.scale, s.factor * s.scale, -theta, mix(0xFF2FB8C8, 0xFFF0C040, hue));
    }
}

// A tube along a (2, 3) torus knot with tiger stripes.
void striped_knot(std::vector<mesh_vertex>& out, const satelite::shape& s, float t) {
    constexpr int along = 96, around = 8;
    const auto knot = [&](float u) {
        const float r = s.distance * (0.6f + 0.25f * std::cos(3 * u));
        return gfx::Vec3{r * std::cos(2 * u), 0.25f * s.distance * std::sin(3 * u), r * std::sin(2 * u)};
    };
    const auto tube = [&](int i, int j) {
        const float u = 2 * pi * static_cast<float>(i) / along + 0.2f * t;
        const gfx::Vec3 p = knot(u);
        const gfx::Vec3 ahead = knot(u + 0.01f) - p;
        gfx::Vec3 side = glm::cross(ahead, gfx::Vec3{0, 1, 0});
        // When the tangent is nearly vertical its cross product with y vanishes, so the x axis is
        // used instead.
        if (glm::length(side) < 1e-6f) side = {1, 0, 0};
        side = glm::normalize(side);
        const gfx::Vec3 up = glm::normalize(glm::cross(side, ahead));
        float radius = 0.5f * s.factor * s.distance;
        if (s.distort) radius *= 1.0f + 0.35f * std::sin(6 * u + 3 * t);
        const float v = 2 * pi * static_cast<float>(j) / around;
        // The circle of `radius` is built from side and up, which are both normal to the tangent.
        return (p + radius * (std::cos(v) * side + std::sin(v) * up)) * s.scale;
    };
    for (int i = 0; i < along; ++i) {
        // Segments come in groups of four, and every third group is dark, for example segments 8
        // to 11.
        const gfx::DWORD stripe = (i / 4) % 3 == 2 ? 0xFF201008 : 0xFFF08A24;
        for (int j = 0; j < around; ++j) {
            // The shade runs from 1 at j = 0 down to 0.55 at j = 4, following the absolute cosine.
            const gfx::DWORD c = shade(stripe, 0.55f + 0.45f * std::fabs(std::cos(pi * static_cast<float>(j) / around)));
            // For i = 95 and j = 7, the i + 1 and j + 1 points lie one full turn on, where the
            // knot and circle repeat, so the tube closes up after 1536 triangles.
            const gfx::Vec3 a = tube(i, j), b = tube(i + 1, j), d = tube(i, j + 1), e = tube(i + 1, j + 1);
            add_triangle(out, a, b, e, c);
            add_triangle(out, a, e, d, c);
        }
    }
}

}  // namespace

std::vector<mesh_vertex> satelite_mesh(const satelite::shape& shape, double time) {
    std::vector<mesh_vertex> out;
    const auto t = static_cast<float>(time);
    if (shape.tiger)
        striped_knot(out, shape, t);
    else
        ring_of_blocks(out, shape, t);
    return out;
}

}  // namespace host::detail
