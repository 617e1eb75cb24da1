#include "merge_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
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
    grid.Build(drops, 8, 0.6 / 8);
    std::array<bool, 10> refused{};
    const auto first = [&] {
        return grid.FindFirst(0.515, 0.52, 0.0, [&](std::uint32_t i) { return !refused[i]; });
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
        const double reach = 0.6 / c.n;
        MergeGrid grid;
        grid.Build(drops, c.n, reach);
        if (c.motion > 0) {
            for (Drop& d : drops) {
                const double du = move(random), dv = move(random);
                d.x += du;
                d.y += dv;
                grid.Moved(du, dv);
            }
        }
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
            ASSERT_EQ(grid.FindFirst(x, y, 0.0, accepted), expected)
                << "n " << c.n << ", probe (" << x << ", " << y << ")";
            found += expected != MergeGrid::None;
        }
        EXPECT_GT(found, 10) << "n " << c.n << ": the probes should find drops";
    }
}


// The drops a search must offer: within reach on both axes, sizes adding up to less than the
// limit, not excluded; the first such drop in list order is what FindFirst answers when the
// caller accepts exactly those.
struct Scan {
    const std::vector<Drop>& drops;
    const std::vector<bool>& excluded;
    double reach;

    bool Offered(std::uint32_t i, double x, double y, double size) const {
        const Drop& q = drops[i];
        return !excluded[i] && std::abs(q.x - x) <= reach && std::abs(q.y - y) <= reach &&
               q.size + size < MergeGrid::SizeLimit;
    }
    std::uint32_t First(double x, double y, double size) const {
        for (std::uint32_t i = 0; i < drops.size(); ++i)
            if (Offered(i, x, y, size)) return i;
        return MergeGrid::None;
    }
};

// Searches from every drop of `drops`, as the step makes them (the drop itself excluded), by
// FindFirstFrom and by FindFirst, against the scan. Returns how many searches found a drop.
int CheckEveryDrop(const std::vector<Drop>& drops, int n, std::vector<bool> excluded, const std::string& name) {
    const double reach = 0.6 / n;
    MergeGrid grid;
    grid.Build(drops, n, reach);
    for (std::uint32_t i = 0; i < drops.size(); ++i)
        if (excluded[i]) grid.Exclude(i);
    const Scan scan{drops, excluded, reach};
    int found = 0, fromTheCell = 0;
    for (std::uint32_t i = 0; i < drops.size(); ++i) {
        const Drop& d = drops[i];
        const bool wasExcluded = excluded[i];
        excluded[i] = true;
        grid.Exclude(i);
        const auto accepted = [&](std::uint32_t q) { return scan.Offered(q, d.x, d.y, d.size); };
        const std::uint32_t expected = scan.First(d.x, d.y, d.size);
        EXPECT_EQ(grid.FindFirst(d.x, d.y, d.size, accepted), expected) << name << ", drop " << i;
        if (const auto from = grid.FindFirstFrom(i, d.size, accepted)) {
            EXPECT_EQ(*from, expected) << name << ", drop " << i << " from its cell";
            ++fromTheCell;
        }
        excluded[i] = wasExcluded;
        if (!wasExcluded) grid.SetSize(i, d.size);
        found += expected != MergeGrid::None;
    }
    EXPECT_GT(fromTheCell, 0) << name << ": most searches should start from the drop's cell";
    return found;
}

// Runs of one to nine drops in a cell, around the four candidates a group tests: the drop
// found is the first within reach wherever it sits in the run (in the first group, in the
// last group's lanes, right after a group boundary), and the drops of the next cell, which
// the last group's lanes also read, are not found while beyond reach.
TEST(MergeGrid, RunsShorterAndLongerThanAGroupFindTheFirstDropWherever) {
    constexpr int n = 8;
    constexpr double t = 1.0 / n;
    for (int length = 1; length <= 9; ++length) {
        for (int partner = 0; partner < length; ++partner) {
            std::vector<Drop> drops;
            // The run: drops of cell (3, 3) in list order, all but `partner` too large to be
            // offered (their sizes and the searching drop's add up to the limit).
            for (int k = 0; k < length; ++k) {
                Drop d;
                d.x = (3.1 + 0.08 * k) * t;
                d.y = 3.5 * t;
                d.size = k == partner ? 0.5 : 0.95;
                drops.push_back(d);
            }
            // The next cell, read by the last group's spare lanes: small drops, beyond reach.
            for (int k = 0; k < 4; ++k) {
                Drop d;
                d.x = (4.7 + 0.05 * k) * t;
                d.y = 3.5 * t;
                d.size = 0.3;
                drops.push_back(d);
            }
            Drop searching;
            searching.x = 3.5 * t;
            searching.y = 3.5 * t;
            searching.size = 0.95;
            drops.push_back(searching);

            const auto last = static_cast<std::uint32_t>(drops.size() - 1);
            const double reach = 0.6 / n;
            MergeGrid grid;
            grid.Build(drops, n, reach);
            grid.Exclude(last);
            const Scan scan{drops, std::vector<bool>(drops.size(), false), reach};
            const auto accepted = [&](std::uint32_t q) { return q != last && scan.Offered(q, searching.x, searching.y, searching.size); };
            const std::string name = "run of " + std::to_string(length) + ", partner " + std::to_string(partner);
            ASSERT_EQ(grid.FindFirst(searching.x, searching.y, searching.size, accepted), static_cast<std::uint32_t>(partner)) << name;
            const auto from = grid.FindFirstFrom(last, searching.size, accepted);
            ASSERT_TRUE(from.has_value()) << name;
            EXPECT_EQ(*from, static_cast<std::uint32_t>(partner)) << name;
        }
    }
}

// Clouds of drops with mixed sizes, some excluded, searched from every drop: sums of sizes at
// the limit are refused and just below it offered, excluded drops never, in the middle of the
// maps, across their edges and on small maps.
TEST(MergeGrid, SizesAndExclusionsDecideAsTheScanDoes) {
    struct Case {
        const char* name;
        int n;
        double lo, hi;  // range of the coordinates
    };
    const Case cases[] = {
        {"inside the maps", 32, 0.3, 0.45},
        {"across the edges", 16, -0.08, 0.08},
        {"small maps", 8, 0.9, 1.2},
    };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        std::uniform_real_distribution<double> place(c.lo, c.hi);
        std::vector<Drop> drops(300);
        std::vector<bool> excluded(drops.size(), false);
        const double sizes[] = {0.95, std::nextafter(0.95, 0.0), 0.5, 0.3, 1.0};
        for (std::size_t i = 0; i < drops.size(); ++i) {
            drops[i].x = place(random);
            drops[i].y = place(random);
            drops[i].size = sizes[i % 5];
            excluded[i] = i % 7 == 3;
        }
        EXPECT_GT(CheckEveryDrop(drops, c.n, excluded, c.name), 20) << c.name << ": the searches should find drops";
    }
}

// Lone pairs of drops as far apart as a search reaches, on one axis or the other, near the
// origin and far from it, where a float keeps a position to less than the reach's last bits:
// the lanes' test must still offer each drop of a pair to the other.
TEST(MergeGrid, PairsAtTheEdgeOfReachAreOfferedFarFromTheOriginToo) {
    constexpr int n = 32;
    const double reach = 0.6 / n;
    for (const double origin : {0.25, 700.0, -300.0}) {
        std::vector<Drop> drops;
        std::mt19937 random(9);
        std::uniform_real_distribution<double> jitter(0.0, 0.3 / n);
        for (int k = 0; k < 40; ++k) {
            Drop a;
            a.x = origin + (5.0 * (k % 6) + 0.5) / n + jitter(random);
            a.y = origin + (5.0 * (k / 6) + 0.5) / n + jitter(random);
            a.size = 0.5;
            // The farthest place within reach in doubles, one rounding step at most inside.
            Drop b = a;
            const double from = k % 2 == 0 ? a.x : a.y;
            double& to = k % 2 == 0 ? b.x : b.y;
            to = from + reach;
            if (std::abs(to - from) > reach) to = std::nextafter(to, from);
            drops.push_back(a);
            drops.push_back(b);
        }
        const std::string name = "pairs at " + std::to_string(origin);
        EXPECT_EQ(CheckEveryDrop(drops, n, std::vector<bool>(drops.size(), false), name), 80)
            << name << ": every drop should find its pair";
    }
}

// Maps not made yet (N = 0) and sizes beyond the grid's: no search finds anything, and a
// size the grid cannot hold is refused by name.
TEST(MergeGrid, EmptyMapsFindNothingAndOversizedMapsAreRefused) {
    std::vector<Drop> drops(3);
    for (std::size_t i = 0; i < drops.size(); ++i) {
        drops[i].x = 0.5 + 0.001 * static_cast<double>(i);
        drops[i].y = -0.25;
        drops[i].size = 0.3;
    }
    MergeGrid grid;
    grid.Build(drops, 0, 0.6);
    const auto any = [](std::uint32_t) { return true; };
    EXPECT_EQ(grid.FindFirst(0.5, -0.25, 0.3, any), MergeGrid::None);
    grid.Exclude(1);
    EXPECT_FALSE(grid.FindFirstFrom(1, 0.3, any).has_value()) << "the general search answers for empty maps";
    grid.SetSize(1, 0.3);

    try {
        grid.Build(drops, MergeGrid::MaxSize + 1, 0.6 / MergeGrid::MaxSize);
        ADD_FAILURE() << "a map size above MaxSize should be refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("MergeGrid::Build"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace plink
