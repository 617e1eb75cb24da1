#include "spectrum_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace spectrum {

namespace {

// The constants as the blocks were first laid out with, in single precision, so the
// corners land on the same floats.
constexpr float ring_width = 0.12857142f;  // 0.9 / 7: the disc runs from 0.1 to 1.0
constexpr float inner_radius = 0.1f;
constexpr float ring_gap = 0.02f;          // half the gap between rings
constexpr float sector_angle = 0.3926991f;  // pi / 8
constexpr float sector_gap = 0.03141593f;  // pi / 100, half the gap between sectors

// Which corners each quad of a cell is made of, in vertex order.
constexpr int quad_corners[5][4] = {
    {0, 1, 2, 3},  // top: P1 P2 P3 P4
    {0, 1, 1, 0},  // inner side
    {1, 2, 2, 1},  // side at the last angle
    {2, 3, 3, 2},  // outer side
    {3, 0, 0, 3},  // side at the first angle
};

constexpr std::uint16_t quad_triangles[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

std::array<gfx::Vec3, 4> corner_points(int ring, int sector) {
    const auto a = static_cast<float>(ring);
    const auto c = static_cast<float>(sector);
    const float r0 = a * ring_width + inner_radius + ring_gap;
    const float r1 = (a + 1) * ring_width + inner_radius - ring_gap;
    const float t0 = c * sector_angle + sector_gap;
    const float t1 = (c + 1) * sector_angle - sector_gap;
    return {{
        {std::cos(t0) * r0, 0.0f, std::sin(t0) * r0},
        {std::cos(t1) * r0, 0.0f, std::sin(t1) * r0},
        {std::cos(t1) * r1, 0.0f, std::sin(t1) * r1},
        {std::cos(t0) * r1, 0.0f, std::sin(t0) * r1},
    }};
}

void lay_out_cell(spectrum_vertex (&cell)[cell_vertices], int ring, int sector, float u, float v) {
    const std::array<gfx::Vec3, 4> corner = corner_points(ring, sector);
    const float texture[4][2] = {{u, v}, {0, v}, {0, 0}, {u, 0}};
    for (int quad = 0; quad < 5; ++quad) {
        for (int k = 0; k < 4; ++k) {
            spectrum_vertex& out = cell[4 * quad + k];
            const gfx::Vec3& p = corner[static_cast<size_t>(quad_corners[quad][k])];
            out.x = p.x;
            out.y = p.y;
            out.z = p.z;
            out.u = texture[k][0];
            out.v = texture[k][1];
        }
    }
}

namespace {

std::uint16_t* write_cell(std::uint16_t* out, int n) {
    for (int quad = 0; quad < 5; ++quad)
        for (const std::uint16_t corner : quad_triangles) *out++ = static_cast<std::uint16_t>(cell_vertices * n + 4 * quad + corner);
    return out;
}

}  // namespace

void write_indices(std::uint16_t* out) {
    for (int n = 0; n < cell_count; ++n) out = write_cell(out, n);
}

void write_indices_nearest_first(std::uint16_t* out, float x, float z) {
    constexpr int ground_cells = rings * sectors;
    struct ground {
        float x, z;
    };
    static const std::array<ground, ground_cells> centres = [] {
        std::array<ground, ground_cells> made{};
        for (int a = 0; a < rings; ++a)
            for (int c = 0; c < sectors; ++c) {
                const std::array<gfx::Vec3, 4> p = corner_points(a, c);
                made[static_cast<size_t>(a * sectors + c)] = {(p[0].x + p[1].x + p[2].x + p[3].x) / 4,
                                                              (p[0].z + p[1].z + p[2].z + p[3].z) / 4};
            }
        return made;
    }();
    std::array<std::pair<float, int>, ground_cells> order;
    for (int g = 0; g < ground_cells; ++g) {
        const ground& c = centres[static_cast<size_t>(g)];
        order[static_cast<size_t>(g)] = {(c.x - x) * (c.x - x) + (c.z - z) * (c.z - z), g};
    }
    std::sort(order.begin(), order.end());
    for (const auto& [distance, g] : order) {
        out = write_cell(out, g);                 // the copy
        out = write_cell(out, ground_cells + g);  // the live block
    }
}

}  // namespace spectrum
