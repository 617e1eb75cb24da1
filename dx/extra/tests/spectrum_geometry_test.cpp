// The spectrum's disc as init lays it out: where each cell's corners are, the gaps between
// rings and sectors, the five quads of a block and their texture coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "object_spectrum.h"
#include "spectrum_test_support.h"

namespace {

constexpr double pi = std::numbers::pi;

// The corners by the rules: rings 0.9/7 wide from radius 0.1, sectors pi/8 wide, each
// cell 0.02 in from its ring's edges and pi/100 in from its sector's.
gfx::Vec3 expected_corner(int ring, int sector, int corner) {
    const double r0 = ring * 0.9 / 7 + 0.1 + 0.02, r1 = (ring + 1) * 0.9 / 7 + 0.1 - 0.02;
    const double t0 = sector * pi / 8 + pi / 100, t1 = (sector + 1) * pi / 8 - pi / 100;
    const double r[4] = {r0, r0, r1, r1};
    const double t[4] = {t0, t1, t1, t0};
    return {static_cast<float>(std::cos(t[corner]) * r[corner]), 0.0f, static_cast<float>(std::sin(t[corner]) * r[corner])};
}

double radius(const gfx::Vec3& p) { return std::hypot(p.x, p.z); }
double angle(const gfx::Vec3& p) {
    const double a = std::atan2(p.z, p.x);
    return a < 0 ? a + 2 * pi : a;
}

TEST(SpectrumGeometry, CornersLieOnTheirRingsAndSectors) {
    for (int a = 0; a < spectrum::rings; ++a)
        for (int c = 0; c < spectrum::sectors; ++c) {
            const auto corners = spectrum::corner_points(a, c);
            for (int k = 0; k < 4; ++k) {
                const gfx::Vec3 want = expected_corner(a, c, k);
                EXPECT_NEAR(corners[k].x, want.x, 1e-5) << a << " " << c << " P" << k + 1;
                EXPECT_FLOAT_EQ(corners[k].y, 0.0f);
                EXPECT_NEAR(corners[k].z, want.z, 1e-5) << a << " " << c << " P" << k + 1;
            }
        }
}

TEST(SpectrumGeometry, RingsAndSectorsKeepTheirGapsAndTheDiscRunsFromATenthToOne) {
    // Neighbouring rings: 0.04 between one's outer edge and the next one's inner edge.
    for (int a = 0; a + 1 < spectrum::rings; ++a) {
        const double outer = radius(spectrum::corner_points(a, 0)[2]);
        const double next_inner = radius(spectrum::corner_points(a + 1, 0)[0]);
        EXPECT_NEAR(next_inner - outer, 0.04, 1e-5) << a;
    }
    EXPECT_NEAR(radius(spectrum::corner_points(0, 3)[0]) - 0.02, 0.1, 1e-5);
    EXPECT_NEAR(radius(spectrum::corner_points(spectrum::rings - 1, 3)[3]) + 0.02, 1.0, 1e-5);
    // Neighbouring sectors, all the way round: pi/50 between them.
    for (int c = 0; c < spectrum::sectors; ++c) {
        const double last = angle(spectrum::corner_points(2, c)[1]);
        double next_first = angle(spectrum::corner_points(2, (c + 1) % spectrum::sectors)[0]);
        if (next_first < last) next_first += 2 * pi;
        EXPECT_NEAR(next_first - last, pi / 50, 1e-5) << c;
    }
}

TEST(SpectrumGeometry, InitLaysEveryBlockOnTheGroundAsFiveQuadsWithTheScenesTextureSize) {
    spectrum_test::host_on_recording_device host;
    object_spectrum s;
    s._view_width = 2.5f;
    s._view_height = 1.5f;
    ASSERT_EQ(s.init(&host.device), gfx::S_OK);

    // Corners of each quad (1-based, as P1..P4) and the texture coordinates of its vertices.
    const int quads[5][4] = {{1, 2, 3, 4}, {1, 2, 2, 1}, {2, 3, 3, 2}, {3, 4, 4, 3}, {4, 1, 1, 4}};
    const float uv[4][2] = {{2.5f, 1.5f}, {0, 1.5f}, {0, 0}, {2.5f, 0}};
    for (int layer = 0; layer < spectrum::layers; ++layer)
        for (int a = 0; a < spectrum::rings; ++a)
            for (int c = 0; c < spectrum::sectors; ++c)
                for (int q = 0; q < 5; ++q)
                    for (int k = 0; k < 4; ++k) {
                        const spectrum_vertex& v = s.cells[layer][a][c][4 * q + k];
                        const gfx::Vec3 want = expected_corner(a, c, quads[q][k] - 1);
                        ASSERT_NEAR(v.x, want.x, 1e-5) << layer << a << c << q << k;
                        ASSERT_EQ(v.y, 0.0f);
                        ASSERT_NEAR(v.z, want.z, 1e-5);
                        ASSERT_EQ(v.u, uv[k][0]);
                        ASSERT_EQ(v.v, uv[k][1]);
                        ASSERT_EQ(v.diffuse, 0u) << "blocks start without colour";
                    }
}

}  // namespace

// The opaque blocks are drawn nearest the camera first: the same triangles as the cells'
// vertex order, each cell's copy just before its live block, the cells by their distance
// from the camera's ground point.
TEST(SpectrumGeometry, TheNearestFirstOrderHasEveryTriangleOnceCellsByDistanceCopiesFirst) {
    constexpr int indices_per_cell = spectrum::cell_indices;
    std::vector<std::uint16_t> plain(spectrum::cell_count * indices_per_cell), nearest(plain.size());
    spectrum::write_indices(plain.data());
    for (const float turn : {0.0f, 1.0f, 2.5f, 4.0f}) {
        SCOPED_TRACE(turn);
        const float x = std::cos(turn), z = std::sin(turn);
        spectrum::write_indices_nearest_first(nearest.data(), x, z);
        // Cell by cell: each block of 30 indices is one cell's, whole.
        std::vector<int> order;
        for (std::size_t k = 0; k < nearest.size(); k += indices_per_cell) {
            const int cell = nearest[k] / spectrum::cell_vertices;
            for (int i = 0; i < indices_per_cell; ++i)
                ASSERT_EQ(nearest[k + static_cast<std::size_t>(i)],
                          plain[static_cast<std::size_t>(cell * indices_per_cell + i)]);
            order.push_back(cell);
        }
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int n = 0; n < spectrum::cell_count; ++n) ASSERT_EQ(sorted[static_cast<std::size_t>(n)], n) << "every cell once";

        constexpr int ground_cells = spectrum::rings * spectrum::sectors;
        double last = 0;
        for (std::size_t k = 0; k < order.size(); k += 2) {
            EXPECT_EQ(order[k] + ground_cells, order[k + 1]) << "the copy, then its live block";
            const auto p = spectrum::corner_points(order[k] / spectrum::sectors, order[k] % spectrum::sectors);
            const double cx = (p[0].x + p[1].x + p[2].x + p[3].x) / 4, cz = (p[0].z + p[1].z + p[2].z + p[3].z) / 4;
            const double distance = std::hypot(cx - static_cast<double>(x), cz - static_cast<double>(z));
            EXPECT_GE(distance, last - 1e-5);
            last = distance;
        }
    }
}
