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

}  // namespace
