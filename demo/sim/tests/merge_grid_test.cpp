#include "merge_grid.h"

#include <gtest/gtest.h>

#include <array>

namespace plink {
namespace {

// More drops in one cell than it has slots, removed and moved in every order: the search
// keeps answering with the lowest order among those left.
TEST(MergeGrid, CrowdedCellsKeepEveryDrop) {
    std::array<Drop, 10> drops{};
    MergeGrid grid;
    grid.Reset(8);
    for (std::size_t i = 0; i < drops.size(); ++i) {
        drops[i].x = 0.51 + 0.001 * static_cast<double>(i);
        drops[i].y = 0.52;
        grid.Insert(&drops[i], i);
    }
    const Drop probe{0.515, 0.52};
    const auto any = [](const Drop&) { return true; };
    const auto first = [&] { return grid.FindFirst(probe, 0.6 / 8, any); };
    EXPECT_EQ(first(), &drops[0]);
    grid.Remove(&drops[0]);
    grid.Remove(&drops[2]);
    EXPECT_EQ(first(), &drops[1]);
    grid.Remove(&drops[1]);
    EXPECT_EQ(first(), &drops[3]);
    // Moving away takes a drop out of the search; moving back puts it in again.
    drops[3].x = 0.9;
    grid.Moved(&drops[3], 0.513, 0.52);
    EXPECT_EQ(first(), &drops[4]);
    drops[3].x = 0.514;
    grid.Moved(&drops[3], 0.9, 0.52);
    EXPECT_EQ(first(), &drops[3]);
    for (std::size_t i = 3; i < 9; ++i) grid.Remove(&drops[i]);
    EXPECT_EQ(first(), &drops[9]);
    grid.Remove(&drops[9]);
    EXPECT_EQ(first(), nullptr);
}

}  // namespace
}  // namespace plink
