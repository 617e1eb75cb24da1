#include "merge_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace plink {
namespace {

// More drops in one cell than the usual few, some refused by the caller: the search answers
// with the lowest index among those it accepts.
TEST(MergeGrid, CrowdedCellsKeepEveryDrop) {
    std::array<Drop, 10> drops{};
    for (std::size_t i = 0; i < drops.size(); ++i) {
        drops[i].x = 0.51 + 0.001 * static_cast<double>(i);
        drops[i].y = 0.52;
    }
    MergeGrid grid;
    grid.Build(drops, 8);
    std::array<bool, 10> refused{};
    const auto first = [&] {
        return grid.FindFirst(0.515, 0.52, 0.6 / 8, [&](std::uint32_t i) { return !refused[i]; });
    };
    EXPECT_EQ(first(), 0u);
    refused[0] = refused[2] = true;
    EXPECT_EQ(first(), 1u);
    refused[1] = true;
    EXPECT_EQ(first(), 3u);
    for (std::size_t i = 3; i < 9; ++i) refused[i] = true;
    EXPECT_EQ(first(), 9u);
    refused[9] = true;
    EXPECT_EQ(first(), MergeGrid::None);
}

// Against a scan of every drop: clouds at each size with drops outside [0, 1) (cells taken
// modulo N), then the same clouds after every drop moved by up to `motion` texels, which the
// grid is told about but does not re-sort.
TEST(MergeGrid, AgreesWithAScanOfEveryDrop) {
    struct Case {
        int n;
        double lo, hi;  // range of the coordinates
        double motion;  // in texels
    };
    const Case cases[] = {
        {8, 0.0, 1.0, 0.0}, {16, -1.5, 2.5, 0.0}, {32, 0.0, 1.0, 0.2}, {32, -0.2, 1.2, 1.5}, {8, 0.9, 1.1, 3.0},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        std::uniform_real_distribution<double> place(c.lo, c.hi), move(-c.motion / c.n, c.motion / c.n);
        std::vector<Drop> drops(600);
        for (Drop& d : drops) {
            d.x = place(random);
            d.y = place(random);
        }
        MergeGrid grid;
        grid.Build(drops, c.n);
        if (c.motion > 0) {
            for (Drop& d : drops) {
                const double du = move(random), dv = move(random);
                d.x += du;
                d.y += dv;
                grid.Moved(du, dv);
            }
        }
        const double reach = 0.6 / c.n;
        int found = 0;
        for (int probe = 0; probe < 400; ++probe) {
            const double x = place(random), y = place(random);
            // Within reach now, and every third drop refused, so the answer is not always the
            // nearest cell's first.
            const auto accepted = [&](std::uint32_t i) {
                return std::abs(drops[i].x - x) <= reach && std::abs(drops[i].y - y) <= reach && i % 3 != 1;
            };
            std::uint32_t expected = MergeGrid::None;
            for (std::uint32_t i = 0; i < drops.size(); ++i) {
                if (accepted(i)) {
                    expected = i;
                    break;
                }
            }
            ASSERT_EQ(grid.FindFirst(x, y, reach, accepted), expected)
                << "n " << c.n << ", probe (" << x << ", " << y << ")";
            found += expected != MergeGrid::None;
        }
        EXPECT_GT(found, 10) << "n " << c.n << ": the probes should find drops";
    }
}

}  // namespace
}  // namespace plink
