// The water surface without a device: the refraction table, the index strip, drops, the
// step (pool, damping, mean height) and the mesh (normals, alpha, refracted coordinates).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "water_refraction.h"
#include "water_strip.h"
#include "water_surface.h"

namespace {

constexpr int side = water_surface::side;

TEST(WaterRefractionTable, TellingRowsHoldTheRefractionFactorsAndTheAlpha) {
    struct row {
        int i;
        float a;
        gfx::DWORD color;
    };
    // a = 1.333 cos(asin(sin(acos(c)) / 1.333)) - c for c = i / 256; the alpha is
    // (255 - i) cubed times 256, cut to its top byte.
    const row rows[] = {
        {0, 0.881413f, 0xFD000000u},   {64, 0.666182f, 0x6A000000u}, {128, 0.513355f, 0x1F000000u},
        {192, 0.407320f, 0x03000000u}, {255, 0.333978f, 0x00000000u},
    };
    const auto& table = tavo_water::refraction_table();
    for (const row& r : rows) {
        const tavo_water::refraction_entry& entry = table[static_cast<size_t>(r.i)];
        EXPECT_NEAR(entry.a, r.a, 2e-6) << "row " << r.i;
        EXPECT_NEAR(entry.b, -0.750188f, 2e-6) << "row " << r.i;
        EXPECT_EQ(entry.color, r.color) << "row " << r.i;
    }
    // Every row only sets the alpha, and it never grows toward a view along the normal.
    for (size_t i = 1; i < table.size(); ++i) {
        EXPECT_EQ(table[i].color & 0x00FFFFFFu, 0u) << i;
        EXPECT_LE(table[i].color, table[i - 1].color) << i;
    }
    EXPECT_EQ(&table, &tavo_water::refraction_table()) << "one table for the process";
    // The mesh multiplies by the shared factor b rather than reading it from each row.
    for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].b, tavo_water::refraction_factor_b) << "row " << i;
}

TEST(WaterRefractionTable, TheRowOfACosineIsItsTruncationTo255HeldInRange) {
    const std::pair<float, int> cases[] = {{1.0f, 255}, {1.5f, 255},   {0.5f, 127}, {0.999f, 254},
                                           {0.0f, 0},   {-0.3f, 0},    {0.003f, 0}, {std::nanf(""), 0}};
    for (const auto& [cosine, row] : cases) EXPECT_EQ(tavo_water::refraction_row(cosine), row) << cosine;
}

std::vector<std::uint16_t> strip() {
    std::vector<std::uint16_t> indices(tavo_water::strip_indices);
    tavo_water::write_strip(std::span<std::uint16_t, tavo_water::strip_indices>(indices.data(), indices.size()));
    return indices;
}

int index_of(int x, int y) { return side * y + x; }

TEST(WaterStrip, StartsAtTheTopLeftCornerAndEndsInTheMiddle) {
    const auto indices = strip();
    // The outer ring's top edge pairs row 0 with row 1.
    const std::vector<int> first = {index_of(0, 0), index_of(0, 1), index_of(1, 0), index_of(1, 1)};
    for (size_t k = 0; k < first.size(); ++k) EXPECT_EQ(indices[k], first[k]) << k;
    // The top edge ends in the corner, and the right edge starts below it.
    EXPECT_EQ(indices[126], index_of(63, 0));
    EXPECT_EQ(indices[127], index_of(63, 1));
    EXPECT_EQ(indices[128], index_of(63, 1));
    EXPECT_EQ(indices[129], index_of(62, 1));
    // The innermost ring is the square of columns and rows 31 and 32: its top edge, one step
    // down the right edge, one step back along the bottom.
    const std::vector<int> last = {index_of(31, 31), index_of(31, 32), index_of(32, 31), index_of(32, 32),
                                   index_of(32, 32), index_of(31, 32), index_of(31, 32), index_of(31, 31)};
    for (size_t k = 0; k < last.size(); ++k) EXPECT_EQ(indices[indices.size() - last.size() + k], last[k]) << k;
}

TEST(WaterStrip, DrawsEveryGridSquareOnceAsTwoTrianglesAndTheRestEmpty) {
    const auto indices = strip();
    // For each square (by its top-left corner), the corners its triangles left out.
    std::map<std::pair<int, int>, std::vector<int>> squares;
    std::vector<int> uses(water_surface::cells, 0);
    for (const auto i : indices) ++uses[i];
    int empty = 0;
    for (size_t t = 0; t + 2 < indices.size(); ++t) {
        const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a == b || b == c || a == c) {
            ++empty;
            continue;
        }
        const int xs[3] = {a % side, b % side, c % side};
        const int ys[3] = {a / side, b / side, c / side};
        const int x0 = std::min({xs[0], xs[1], xs[2]}), x1 = std::max({xs[0], xs[1], xs[2]});
        const int y0 = std::min({ys[0], ys[1], ys[2]}), y1 = std::max({ys[0], ys[1], ys[2]});
        ASSERT_EQ(x1 - x0, 1) << "triangle " << t << " spans one column";
        ASSERT_EQ(y1 - y0, 1) << "triangle " << t << " spans one row";
        // The corner of the square that the triangle does not use.
        int missing = 0;
        for (const int corner : {index_of(x0, y0), index_of(x1, y0), index_of(x0, y1), index_of(x1, y1)})
            if (corner != a && corner != b && corner != c) missing = corner;
        squares[{x0, y0}].push_back(missing);
    }
    EXPECT_EQ(squares.size(), 63u * 63u);
    for (const auto& [square, left_out] : squares) {
        ASSERT_EQ(left_out.size(), 2u) << "square " << square.first << "," << square.second;
        EXPECT_NE(left_out[0], left_out[1]) << "the two halves differ";
    }
    EXPECT_EQ(empty, tavo_water::strip_triangles - 2 * 63 * 63);
    for (int v = 0; v < water_surface::cells; ++v) EXPECT_GT(uses[static_cast<size_t>(v)], 0) << "vertex " << v;
}

// A 64-unit surface with a flat, still grid.
struct flat_surface : testing::Test {
    void SetUp() override { ASSERT_EQ(s.create(64.0f, 20.0f), gfx::S_OK); }
    float sum_of_heights() const {
        double sum = 0;
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) sum += static_cast<double>(s.height(r, c));
        return static_cast<float>(sum);
    }
    std::vector<water_vertex> mesh(const gfx::Vec3& eye) const {
        std::vector<water_vertex> out(water_surface::cells);
        s.write_mesh(out.data(), eye);
        return out;
    }
    water_surface s;
};

TEST_F(flat_surface, ACreatedGridIsFlatAndStillAndCreatingAgainKeepsIt) {
    EXPECT_TRUE(s.allocated());
    EXPECT_EQ(s.size(), 64.0f);
    EXPECT_EQ(s.depth(), 20.0f);
    s.set_cell(40, 40, 0.5f, 0.1f);
    ASSERT_EQ(s.create(32.0f, 10.0f), gfx::S_OK);
    EXPECT_EQ(s.height(40, 40), 0.5f);
    EXPECT_EQ(s.velocity(40, 40), 0.1f);
    EXPECT_EQ(s.size(), 32.0f);
}

TEST_F(flat_surface, DropsTakeFromTheVelocityAroundTheirCellWrappingAtTheBorder) {
    struct drop_case {
        const char* where;
        int row, column;
    };
    const drop_case cases[] = {{"centre", 32, 32}, {"corner", 0, 0}, {"right border", 20, 63}, {"bottom border", 63, 7}};
    for (const auto& d : cases) {
        water_surface t;
        ASSERT_EQ(t.create(64.0f, 20.0f), gfx::S_OK);
        t.add_drop_at(d.row, d.column);
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                // Distance in rows and columns, around the wrap.
                const int dr = std::min((r - d.row + side) % side, (d.row - r + side) % side);
                const int dc = std::min((c - d.column + side) % side, (d.column - c + side) % side);
                float want = 0.0f;
                if (dr == 0 && dc == 0) want = -0.25f;
                else if (dr + dc == 1) want = -0.125f;
                else if (dr == 1 && dc == 1) want = -0.0625f;
                ASSERT_EQ(t.velocity(r, c), want) << d.where << ": cell " << r << "," << c;
                ASSERT_EQ(t.height(r, c), 0.0f) << d.where;
            }
    }
}

TEST_F(flat_surface, ADropOutsideThePoolLeavesNothingAfterTheNextStep) {
    // All nine cells of a drop at (1, 1) lie outside the circle; a border drop's cells
    // across the wrap do too.
    for (const auto& [row, column] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{63, 32}}) {
        water_surface t;
        ASSERT_EQ(t.create(64.0f, 20.0f), gfx::S_OK);
        t.add_drop_at(row, column);
        t.step();
        EXPECT_EQ(t.mean_height(), 0.0f);
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                ASSERT_EQ(t.velocity(r, c), 0.0f) << row << "," << column << ": cell " << r << "," << c;
                ASSERT_EQ(t.height(r, c), 0.0f) << row << "," << column << ": cell " << r << "," << c;
            }
    }
}

TEST_F(flat_surface, ADropAtTheBorderReachesThePoolOnlyWhereItsCellsAreLive) {
    // A drop at the top of the pool's column 32: (3, 32) is dead, (4, 32) live.
    s.add_drop_at(3, 32);
    s.step();
    EXPECT_EQ(s.velocity(3, 32), 0.0f);
    EXPECT_EQ(s.velocity(2, 32), 0.0f);
    EXPECT_LT(s.velocity(4, 32), -0.1f) << "the live cell keeps its share";
    EXPECT_TRUE(water_surface::in_pool(4, 32));
    EXPECT_FALSE(water_surface::in_pool(3, 32));
}

TEST_F(flat_surface, AStillGridStaysStillAndMeshesFlat) {
    for (int i = 0; i < 3; ++i) s.step();
    EXPECT_EQ(s.mean_height(), 0.0f);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            ASSERT_EQ(s.height(r, c), 0.0f);
            ASSERT_EQ(s.velocity(r, c), 0.0f);
        }
    const auto vertices = mesh({5.0f, 30.0f, 12.0f});
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const water_vertex& v = vertices[static_cast<size_t>(side * r + c)];
            ASSERT_NEAR(v.x, -32.0f + c * 64.0f / 63.0f, 1e-5) << r << "," << c;
            ASSERT_NEAR(v.z, -32.0f + r * 64.0f / 63.0f, 1e-5) << r << "," << c;
            ASSERT_EQ(v.y, 0.0f);
            ASSERT_EQ(v.nx, 0.0f);
            ASSERT_EQ(v.ny, 1.0f);
            ASSERT_EQ(v.nz, 0.0f);
        }
}

TEST_F(flat_surface, VelocitiesBeyondTheThresholdAreDampedTheOthersNot) {
    struct damping_case {
        float velocity;
        float after;  // on flat water nothing else pulls the cell
    };
    const damping_case cases[] = {
        {0.005f, 0.005f}, {-0.005f, -0.005f}, {0.01f, 0.01f}, {0.02f, 0.02f * 0.99f}, {-0.02f, -0.02f * 0.99f}, {0.5f, 0.495f},
    };
    for (const auto& d : cases) {
        water_surface t;
        ASSERT_EQ(t.create(64.0f, 20.0f), gfx::S_OK);
        t.set_cell(30, 20, 0.0f, d.velocity);
        t.step();
        EXPECT_FLOAT_EQ(t.velocity(30, 20), d.after) << d.velocity;
        // The cell rises by its velocity, less the mean the step removes.
        EXPECT_FLOAT_EQ(t.mean_height(), d.after / 4096.0f) << d.velocity;
        EXPECT_FLOAT_EQ(t.height(30, 20), d.after - d.after / 4096.0f) << d.velocity;
        EXPECT_FLOAT_EQ(t.height(30, 21), -d.after / 4096.0f) << d.velocity;
    }
}

TEST_F(flat_surface, ARaisedCellPullsItsNeighboursAndTheMeanIsRemoved) {
    s.set_cell(32, 32, 0.4f, 0.0f);
    s.step();
    // The cell falls by a quarter of its height; edge neighbours rise by a quarter of a
    // sixth of it, diagonal ones by a quarter of a twelfth. The water as a whole keeps its
    // volume: the mean found is the 0.4 spread over 4096 cells, and it is taken away again.
    const float mean = 0.4f / 4096.0f;
    EXPECT_NEAR(s.mean_height(), mean, 1e-8);
    EXPECT_FLOAT_EQ(s.velocity(32, 32), -0.1f);
    EXPECT_FLOAT_EQ(s.velocity(31, 32), 0.4f / 6.0f / 4.0f);
    EXPECT_FLOAT_EQ(s.velocity(32, 33), 0.4f / 6.0f / 4.0f);
    EXPECT_FLOAT_EQ(s.velocity(33, 33), 0.4f / 12.0f / 4.0f);
    EXPECT_FLOAT_EQ(s.height(32, 32), 0.3f - mean);
    EXPECT_FLOAT_EQ(s.height(33, 32), 0.4f / 24.0f - mean);
    EXPECT_FLOAT_EQ(s.height(10, 10), -mean) << "a dead cell sinks with the mean too";
    EXPECT_NEAR(sum_of_heights(), 0.0f, 1e-5);
}

TEST_F(flat_surface, AfterManyDropsTheHeightsStillSumToAboutZero) {
    int n = 0;
    s.set_cell_picker([&n] { return n++ * 37 + 11; });
    for (int i = 0; i < 200; ++i) {
        if (i % 20 == 0) {
            ASSERT_EQ(s.add_drop(), gfx::S_OK);
        }
        s.step();
        ASSERT_NEAR(sum_of_heights(), 0.0f, 1e-3) << "step " << i;
    }
    // The waves are there to sum up.
    float highest = 0;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) highest = std::max(highest, std::fabs(s.height(r, c)));
    EXPECT_GT(highest, 0.01f);
}

TEST_F(flat_surface, TheDropCellIsTheColumnDrawnFirstThenTheRowEachCutToSixBits) {
    std::vector<int> draws = {64 + 5, 128 + 9};
    size_t next = 0;
    s.set_cell_picker([&] { return draws[next++]; });
    ASSERT_EQ(s.add_drop(), gfx::S_OK);
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(s.velocity(9, 5), -0.25f);
    EXPECT_EQ(s.velocity(9, 6), -0.125f);
}

TEST_F(flat_surface, NormalsReadEarlierCellsAtTheirNewHeightAndLaterOnesAtTheOld) {
    s.set_cell(32, 32, 0.4f, 0.0f);
    s.step();
    const auto vertices = mesh({0.0f, 50.0f, 0.0f});
    const float m = 0.4f / 4096.0f;
    const float edge = 0.4f / 24.0f;      // an edge neighbour's rise
    const float diagonal = 0.4f / 48.0f;  // a diagonal neighbour's
    // The vertex right of the raised cell: the column left of it holds (31, 32) and (32, 32)
    // already stepped and (33, 32) not yet; the column right of it (31, 34) stepped, the
    // rest not; the row above is stepped, the row below is not.
    const float west = (edge - m) + (0.3f - m) + 0.0f;
    const float east = -m + 0.0f + 0.0f;
    const float north = (edge - m) + (diagonal - m) + (-m);
    const float south = 0.0f;
    const gfx::Vec3 want = glm::normalize(gfx::Vec3(west - east, 1.0f, north - south));
    const water_vertex& v = vertices[32 * side + 33];
    EXPECT_NEAR(v.nx, want.x, 1e-5);
    EXPECT_NEAR(v.ny, want.y, 1e-5);
    EXPECT_NEAR(v.nz, want.z, 1e-5);
    EXPECT_FLOAT_EQ(v.y, edge - m);
}

TEST_F(flat_surface, NormalsAtTheOuterColumnsReadTheirNeighboursAcrossTheWrap) {
    // Meshed without a step: the new heights are the ones set here, the old ones all 0.
    // Column 0's left neighbours are column 63 (in the row above at its new height, in its
    // own row and the one below at the old), column 63's right neighbours are column 0
    // (new in the rows above and its own, old below).
    s.set_cell(9, 63, 0.5f, 0.0f);
    s.set_cell(10, 0, 0.25f, 0.0f);
    s.set_cell(10, 63, 2.0f, 0.0f);  // read by columns 0 and 62 only at its old height, 0
    const auto vertices = mesh({0.0f, 50.0f, 0.0f});
    struct normal_case {
        int column;
        gfx::Vec3 want;
    };
    const normal_case cases[] = {
        {0, glm::normalize(gfx::Vec3(0.5f - 0.0f, 1.0f, 0.5f - 0.0f))},
        {63, glm::normalize(gfx::Vec3(0.0f - 0.25f, 1.0f, 0.5f - 0.0f))},
        {1, glm::normalize(gfx::Vec3(0.25f - 0.0f, 1.0f, 0.0f))},
        {62, glm::normalize(gfx::Vec3(0.0f - 0.5f, 1.0f, 0.5f))},
    };
    for (const auto& k : cases) {
        const water_vertex& v = vertices[static_cast<size_t>(10 * side + k.column)];
        EXPECT_NEAR(v.nx, k.want.x, 1e-6) << "column " << k.column;
        EXPECT_NEAR(v.ny, k.want.y, 1e-6) << "column " << k.column;
        EXPECT_NEAR(v.nz, k.want.z, 1e-6) << "column " << k.column;
    }
}

TEST_F(flat_surface, TheAlphaFollowsTheAngleBetweenTheViewAndTheNormal) {
    const int r = 20, c = 40;
    const float x = -32.0f + c * 64.0f / 63.0f;
    const float z = -32.0f + r * 64.0f / 63.0f;
    struct view_case {
        const char* what;
        gfx::Vec3 eye;
        gfx::DWORD alpha;
    };
    const view_case cases[] = {
        {"along the normal", {x, 25.0f, z}, 0x00000000u},
        {"grazing", {x + 1.0e5f, 1.0f, z}, 0xFD000000u},
        {"from below the water", {x + 3.0f, -10.0f, z}, 0xFD000000u},
        // cos 0.5: row 127, (255 - 127) cubed x 256 = 0x20000000
        {"at 60 degrees", {x + std::sqrt(3.0f), 1.0f, z}, 0x20000000u},
    };
    for (const auto& v : cases) {
        const water_vertex got = mesh(v.eye)[static_cast<size_t>(side * r + c)];
        EXPECT_EQ(got.diffuse, v.alpha) << v.what;
    }
}

// Where a ray from `p` along `d` leaves a sphere of radius 35 around (0, 20, 0).
gfx::Vec3 leaves_bowl(const gfx::Vec3& p, const gfx::Vec3& d) {
    const gfx::Vec3 q = p - gfx::Vec3(0, 20, 0);
    const float a = glm::dot(d, d), b = 2 * glm::dot(d, q), c = glm::dot(q, q) - 35.0f * 35.0f;
    const float t = (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
    return p + t * d;
}

TEST_F(flat_surface, TextureCoordinatesFollowTheRefractedRayToTheBowlInsideThePool) {
    struct ray_case {
        int row, column;
        gfx::Vec3 eye;
    };
    const ray_case cases[] = {{32, 32, {3, 18, 20}}, {10, 30, {-5, 6, 40}}, {45, 12, {30, 10, -8}}, {32, 50, {0, 30, 0}}};
    for (const auto& k : cases) {
        const gfx::Vec3 p(-32.0f + k.column * 64.0f / 63.0f, 0.0f, -32.0f + k.row * 64.0f / 63.0f);
        // Snell's law, 1 to 1.333, for the incoming ray from the eye, normal up.
        const gfx::Vec3 incoming = glm::normalize(p - k.eye);
        const gfx::Vec3 n(0, 1, 0);
        const float eta = 1.0f / 1.333f;
        const float cos_in = -glm::dot(n, incoming);
        const gfx::Vec3 refracted = eta * incoming + (eta * cos_in - std::sqrt(1 - eta * eta * (1 - cos_in * cos_in))) * n;
        const gfx::Vec3 hit = leaves_bowl(p, refracted);
        const water_vertex v = mesh(k.eye)[static_cast<size_t>(side * k.row + k.column)];
        // The table is read at whole 255ths of the cosine, so the ray is close, not exact (a
        // cell is 0.016 wide in these coordinates).
        EXPECT_NEAR(v.u, hit.x / 64.0f + 0.5f, 4e-3) << k.row << "," << k.column;
        EXPECT_NEAR(v.v, hit.z / 64.0f + 0.5f, 4e-3) << k.row << "," << k.column;
        EXPECT_LT(hit.y, -1.0f) << "the ray goes down into the bowl";
    }
}

TEST_F(flat_surface, OutsideTheBowlTheCoordinatesLieStraightBelow) {
    for (const auto& [row, column] : {std::pair{0, 0}, std::pair{63, 10}, std::pair{5, 60}}) {
        const water_vertex v = mesh({0, 20, 30})[static_cast<size_t>(side * row + column)];
        EXPECT_FLOAT_EQ(v.u, v.x / 64.0f + 0.5f) << row << "," << column;
        EXPECT_FLOAT_EQ(v.v, v.z / 64.0f + 0.5f) << row << "," << column;
    }
}

}  // namespace
