#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "plink_vertex.h"

namespace {

TEST(PlinkGeometry, QuadCoversTheSquareWithItsTextureCoordinates) {
    const auto v = Quad::Vertices();
    ASSERT_EQ(v.size(), 6u);
    const float expected[6][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, -1, 0, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]);
        EXPECT_EQ(v[i].y, expected[i][1]);
        EXPECT_EQ(v[i].u, expected[i][2]);
        EXPECT_EQ(v[i].v, expected[i][3]);
        EXPECT_EQ(v[i].nz, 1.0f);
        EXPECT_EQ(v[i].tx, 1.0f);
        EXPECT_EQ(v[i].by, 1.0f);
    }
    EXPECT_EQ(sizeof(PLINKVERTEX), 56u);
}

TEST(PlinkGeometry, CylinderVerticesRingByRing) {
    const auto v = Cylinder::Vertices();
    ASSERT_EQ(v.size(), 63u);
    // (f, g) at e f + g, e = 21: a few by hand.
    struct Case {
        int f, g;
        float x, y, z, u, v;
    };
    const float a = 0.7f, u1 = static_cast<float>(-2 * std::numbers::pi * 0.7 / (2.0 * 20));
    const Case cases[] = {
        {0, 0, a, -1, 0, 0, 0},
        {0, 5, 0, -1, a, 5 * u1, 0},  // a quarter turn: theta = pi / 2
        {1, 10, -a, 0, 0, 10 * u1, 0.5f},
        {2, 20, a, 1, 0, 20 * u1, 1},  // the seam repeats the first column
    };
    for (const Case& c : cases) {
        const PLINKVERTEX& p = v[static_cast<std::size_t>(21 * c.f + c.g)];
        EXPECT_NEAR(p.x, c.x, 1e-6) << c.f << "," << c.g;
        EXPECT_NEAR(p.y, c.y, 1e-6);
        EXPECT_NEAR(p.z, c.z, 1e-6);
        EXPECT_NEAR(p.u, c.u, 1e-6);
        EXPECT_NEAR(p.v, c.v, 1e-6);
        // Normal outward, tangent around, binormal up.
        EXPECT_NEAR(p.nx * p.x + p.nz * p.z, a, 1e-6);
        EXPECT_NEAR(p.tx * p.nx + p.tz * p.nz, 0, 1e-6);
        EXPECT_EQ(p.by, 1.0f);
    }
}

TEST(PlinkGeometry, CylinderIndicesCellByCell) {
    const auto idx = Cylinder::Indices();
    ASSERT_EQ(idx.size(), 240u);
    // Cell (0, 0), then (0, 1), and the last cell (1, 19).
    const std::vector<unsigned> first = {22, 0, 21, 1, 0, 22, 23, 1, 22, 2, 1, 23};
    EXPECT_EQ(std::vector<unsigned>(idx.begin(), idx.begin() + 12), first);
    const std::vector<unsigned> last = {21 * 2 + 20, 21 + 19, 21 * 2 + 19, 21 + 20, 21 + 19, 21 * 2 + 20};
    EXPECT_EQ(std::vector<unsigned>(idx.end() - 6, idx.end()), last);
    for (unsigned i : idx) EXPECT_LT(i, 63u);
}

// The programs read the relief and the drops in the frame (tangent, binormal, normal) with
// the tangent pointing where u grows and the binormal where v grows, on both objects: each
// vertex's tangent and binormal point toward its neighbours of larger u and larger v.
TEST(PlinkGeometry, TangentsPointWhereUGrowsAndBinormalsWhereVGrows) {
    const auto along = [](const PLINKVERTEX& from, const PLINKVERTEX& to, float dx, float dy, float dz) {
        return (to.x - from.x) * dx + (to.y - from.y) * dy + (to.z - from.z) * dz;
    };
    const auto quad = Quad::Vertices();
    // Vertices 0, 1 and 5: (u, v) = (0, 0), (1, 0) and (0, 1).
    EXPECT_GT(along(quad[0], quad[1], quad[0].tx, quad[0].ty, quad[0].tz), 0.0f);
    EXPECT_GT(along(quad[0], quad[5], quad[0].bx, quad[0].by, quad[0].bz), 0.0f);

    const auto cylinder = Cylinder::Vertices();
    constexpr int e = Cylinder::Sectors + 1;
    for (int f = 0; f < Cylinder::Rings; ++f) {
        for (int g = 1; g <= Cylinder::Sectors; ++g) {
            const PLINKVERTEX& p = cylinder[static_cast<std::size_t>(e * f + g)];
            const PLINKVERTEX& larger = cylinder[static_cast<std::size_t>(e * f + g - 1)];  // u falls around
            const PLINKVERTEX& up = cylinder[static_cast<std::size_t>(e * (f + 1) + g)];
            ASSERT_GT(larger.u, p.u) << f << "," << g;
            EXPECT_GT(along(p, larger, p.tx, p.ty, p.tz), 0.0f) << f << "," << g;
            ASSERT_GT(up.v, p.v);
            EXPECT_GT(along(p, up, p.bx, p.by, p.bz), 0.0f) << f << "," << g;
        }
    }
}

}  // namespace
