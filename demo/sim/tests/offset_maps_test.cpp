/*
 * Checks OffsetMaps, the per-layer texel maps that drops are written into. Clear resets every
 * texel and occupancy flag. PlaceDrop writes the block of bytes around a drop and marks it
 * occupied, refusing taken blocks unless forced. Coordinates wrap modulo the map size. Worked byte
 * values pin down the encoding, and a randomized test holds PlaceDrop equal to four WriteTexel
 * calls on a second map.
 */
#include "offset_maps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace plink {
namespace {

constexpr double Pi = std::numbers::pi;

// The centre of the 2 x 2 block whose top-left texel is (ix, iy), plus a fraction.
double U(int i, int n, double fraction = 0.0) { return (i + 0.5 + fraction) / n; }

TEST(OffsetMaps, ClearedTexelsPointAtTheirBlockCornerWithFullSize) {
    OffsetMaps maps;
    maps.Create(8);
    maps.PlaceDrop(2, U(3, 8), U(3, 8), Pi, 0.5, false);
    maps.Clear();
    for (int layer = 0; layer < LayerCount; ++layer) {
        EXPECT_EQ(maps.DropCount(layer), 0);
        for (int iy = 0; iy < 8; ++iy) {
            for (int ix = 0; ix < 8; ++ix) {
                const Texel& t = maps.Layer(layer).At(ix, iy);
                // An odd column or row holds 192, the byte that −64 wraps to, and an even one
                // holds 0; the size byte is full and the angle byte zero.
                EXPECT_EQ(t.x, ix % 2 ? 192 : 0) << ix << "," << iy;
                EXPECT_EQ(t.y, iy % 2 ? 192 : 0) << ix << "," << iy;
                EXPECT_EQ(t.angle, 0);
                EXPECT_EQ(t.size, 255);
                EXPECT_EQ(maps.Layer(layer).occupied[static_cast<std::size_t>(ix + iy * 8)], 0);
            }
        }
    }
}

TEST(OffsetMaps, PlaceDropWritesTheBlockAroundTheDrop) {
    OffsetMaps maps;
    maps.Create(32);
    maps.Clear();
    // A quarter texel right of texel 5's centre, an eighth below texel 9's: ix 5, fx 0.25; iy 9, fy 0.125.
    ASSERT_TRUE(maps.PlaceDrop(1, U(5, 32, 0.25), U(9, 32, 0.125), Pi / 2, 0.5, false));
    const auto& l = maps.Layer(1);
    // X = 64 a - 64 (ix mod 2) - trunc(64 dx): worked out per texel of the block.
    EXPECT_EQ(l.At(5, 9).x, static_cast<std::uint8_t>(64 - 64 - 16));
    EXPECT_EQ(l.At(6, 9).x, 64 - 0 + 48);
    EXPECT_EQ(l.At(5, 9).y, static_cast<std::uint8_t>(64 - 64 - 8));
    EXPECT_EQ(l.At(5, 10).y, 64 - 0 + 56);
    for (auto [ix, iy] : {std::pair{5, 9}, {6, 9}, {5, 10}, {6, 10}}) {
        // The angle handed to PlaceDrop has π/2 taken off, so π/2 is stored as 0.
        EXPECT_EQ(l.At(ix, iy).angle, 0) << "angle pi/2 is phi 0";
        // Size 0.5 gives 127 here and size 1.0 gives 255 in the next test.
        EXPECT_EQ(l.At(ix, iy).size, 127);
        EXPECT_EQ(l.occupied[static_cast<std::size_t>(ix + iy * 32)], 1);
    }
    EXPECT_EQ(l.occupied[static_cast<std::size_t>(7 + 9 * 32)], 0);
    EXPECT_EQ(maps.DropCount(1), 1);
    EXPECT_EQ(maps.DropCount(0), 0);
}

TEST(OffsetMaps, AngleByteOfADropMovingTowardDecreasingV) {
    OffsetMaps maps;
    maps.Create(16);
    maps.Clear();
    const double theta = -Pi / 2;
    // The angle passed is 3π/2 + π/2 = 2π, so phi is 3π/2, three quarters of a turn, and the byte
    // is three quarters of 256.
    maps.PlaceDrop(0, U(4, 16), U(4, 16), 3 * Pi / 2 - theta, 1.0, false);
    EXPECT_EQ(maps.Layer(0).At(4, 4).angle, 192);
    EXPECT_EQ(maps.Layer(0).At(4, 4).size, 255);
}

TEST(OffsetMaps, BlocksWrapAtTheEdges) {
    struct Case {
        const char* name;
        double u;
        int firstColumn, secondColumn;
    };
    const int n = 16;
    // The expected first column is the floor of u·N − 0.5 modulo N, and the second is the next
    // column. For example, 1 + 3.5/16 gives 19.5 − 0.5 = 19, hence columns 3 and 4; a result of −1
    // wraps to columns 15 and 0.
    const Case cases[] = {
        {"just below 0.5 / N", 0.5 / n - 1e-6, n - 1, 0},
        {"negative", -0.25 / n, n - 1, 0},
        {"at 1 and beyond", 1.0 + 3.5 / n, 3, 4},
        {"last texel", (n - 0.5) / n, n - 1, 0},
    };
    for (const Case& c : cases) {
        OffsetMaps maps;
        maps.Create(n);
        maps.Clear();
        ASSERT_TRUE(maps.PlaceDrop(0, c.u, U(2, n), 0, 1, false)) << c.name;
        const auto& occ = maps.Layer(0).occupied;
        int written = 0;
        // Exactly two texels of row 2 are written, so the wrap adds no stray column.
        for (int ix = 0; ix < n; ++ix) written += occ[static_cast<std::size_t>(ix + 2 * n)];
        EXPECT_EQ(written, 2) << c.name;
        EXPECT_EQ(occ[static_cast<std::size_t>(c.firstColumn + 2 * n)], 1) << c.name;
        EXPECT_EQ(occ[static_cast<std::size_t>(c.secondColumn + 2 * n)], 1) << c.name;
        // The occupancy test looks at the same wrapped block.
        EXPECT_TRUE(maps.IsOccupied(0, c.u, U(2, n))) << c.name;
        // A coordinate one whole map width further finds the same block.
        EXPECT_TRUE(maps.IsOccupied(0, c.u + 1.0, U(2, n))) << c.name;
    }
}

TEST(OffsetMaps, OccupiedBlocksRefuseUnlessForced) {
    OffsetMaps maps;
    maps.Create(32);
    maps.Clear();
    ASSERT_TRUE(maps.PlaceDrop(0, U(10, 32), U(10, 32), 0, 1, false));
    // Overlapping block (one texel to the right): refused.
    EXPECT_FALSE(maps.PlaceDrop(0, U(11, 32), U(10, 32), 0, 1, false));
    EXPECT_EQ(maps.DropCount(0), 1);
    // A block two texels away does not overlap.
    EXPECT_FALSE(maps.IsOccupied(0, U(12, 32), U(10, 32)));
    // Another layer is free; forcing writes over the taken block.
    EXPECT_TRUE(maps.PlaceDrop(1, U(11, 32), U(10, 32), 0, 1, false));
    EXPECT_TRUE(maps.PlaceDrop(0, U(11, 32), U(10, 32), 0, 1, true));
    // A forced write counts as a drop even over a taken block.
    EXPECT_EQ(maps.DropCount(0), 2);
    // Row 11 belongs to the blocks placed at row 10.
    EXPECT_TRUE(maps.IsOccupiedAnyLayer(U(11, 32), U(11, 32)));
    EXPECT_FALSE(maps.IsOccupiedAnyLayer(U(20, 32), U(20, 32)));
}

TEST(OffsetMaps, CreateAtANewSizeStartsEmpty) {
    OffsetMaps maps;
    maps.Create(32);
    maps.PlaceDrop(0, 0.5, 0.5, 0, 1, false);
    maps.Create(8);
    EXPECT_EQ(maps.Size(), 8);
    // Each layer is resized to 8 × 8 = 64 texels.
    EXPECT_EQ(maps.Layer(3).texels.size(), 64u);
    EXPECT_EQ(maps.DropCount(0), 0);
    EXPECT_FALSE(maps.IsOccupiedAnyLayer(0.5, 0.5));
    maps.Free();
    EXPECT_TRUE(maps.Empty());
}

// PlaceDrop against its definition: the same block written texel by texel with WriteTexel.
// Drops anywhere, inside the texture and out of it, at the menu's sizes, at a size and a
// tile that are not powers of two, and a tile of 4.
TEST(OffsetMaps, PlaceDropEqualsItsBlockWrittenTexelByTexel) {
    struct Case {
        int n, tile;
    };
    const Case cases[] = {{8, 2}, {16, 2}, {32, 2}, {12, 2}, {32, 4}, {16, 3}};
    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(-2.5, 3.5), angle(-4 * Pi, 4 * Pi), size(0.0, 1.0);
    std::uniform_int_distribution<int> layerOf(0, LayerCount - 1);
    for (const Case& c : cases) {
        OffsetMaps maps, reference;
        // Both maps share size and tile, so their texel arrays line up index for index.
        maps.Create(c.n, c.tile);
        reference.Create(c.n, c.tile);
        maps.Clear();
        reference.Clear();
        for (int drop = 0; drop < 500; ++drop) {
            const int layer = layerOf(random);
            // Every fifth drop on a texel border, where truncation decides.
            const double x = drop % 5 ? place(random) : std::floor(place(random) * c.n) / c.n + 0.5 / c.n;
            const double y = place(random), a = angle(random), s = size(random);
            const bool taken = reference.IsOccupied(layer, x, y);
            ASSERT_EQ(maps.IsOccupied(layer, x, y), taken) << c.n << ": " << x << ", " << y;
            const bool force = drop % 7 == 0;
            // Placement succeeds exactly when the drop is forced or the block was free.
            ASSERT_EQ(maps.PlaceDrop(layer, x, y, a, s, force), force || !taken);
            if (force || !taken) {
                const auto px = OffsetMaps::ToTexel(x, c.n), py = OffsetMaps::ToTexel(y, c.n);
                const double phi = a - Pi / 2;
                // The reference writes the four texels itself: the far column and row take the
                // fraction minus one, and the angle is shifted by π/2 as PlaceDrop does.
                reference.WriteTexel(layer, 1, 1, px.index, py.index, px.fraction, py.fraction, phi, s, false);
                reference.WriteTexel(layer, 1, 1, px.index + 1, py.index, px.fraction - 1, py.fraction, phi, s, false);
                reference.WriteTexel(layer, 1, 1, px.index, py.index + 1, px.fraction, py.fraction - 1, phi, s, false);
                reference.WriteTexel(layer, 1, 1, px.index + 1, py.index + 1, px.fraction - 1, py.fraction - 1, phi, s,
                                     false);
            }
            // Clearing every 50 drops keeps the maps from filling up, so both free and taken
            // blocks keep occurring.
            if (drop % 50 == 49) {
                maps.Clear();
                reference.Clear();
            }
            for (int l = 0; l < LayerCount; ++l) {
                const OffsetLayer &got = maps.Layer(l), &want = reference.Layer(l);
                // After every drop, all layers must match in occupancy and in every byte of every
                // texel, not only the layer just written.
                ASSERT_EQ(got.occupied, want.occupied) << c.n << " / " << c.tile << ", drop " << drop;
                for (std::size_t i = 0; i < got.texels.size(); ++i) {
                    const Texel &g = got.texels[i], &w = want.texels[i];
                    ASSERT_TRUE(g.x == w.x && g.y == w.y && g.angle == w.angle && g.size == w.size)
                        << c.n << " / " << c.tile << ", drop " << drop << ", texel " << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace plink
