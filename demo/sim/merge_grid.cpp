#include "merge_grid.h"

#include <algorithm>
#include <cmath>

namespace plink {

void MergeGrid::Reset(int n) {
    n_ = n;
    cells_.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), {});
    // Room for the usual few drops per cell, allocated together so neighbouring cells sit
    // near each other in memory.
    for (auto& cell : cells_) cell.reserve(4);
}

namespace {

// floor() for the coordinates of drops, without a library call on the hot path.
long long Floor(double v) {
    const auto i = static_cast<long long>(v);
    return v < static_cast<double>(i) ? i - 1 : i;
}

}  // namespace

int MergeGrid::Cell(double coordinate) const {
    const auto c = Floor(coordinate * n_);
    if (c >= 0 && c < n_) return static_cast<int>(c);
    // Drops that left the texture share cells modulo N.
    const auto m = c % n_;
    return static_cast<int>(m < 0 ? m + n_ : m);
}

int MergeGrid::Span(double c, double reach, int cells[3]) const {
    const auto lo = Floor((c - reach) * n_);
    const auto hi = Floor((c + reach) * n_);
    const int count = static_cast<int>(std::min<long long>(hi - lo + 1, 3));
    int cell = lo >= 0 && lo < n_ ? static_cast<int>(lo) : static_cast<int>((lo % n_ + n_) % n_);
    for (int i = 0; i < count; ++i) {
        cells[i] = cell;
        cell = cell + 1 == n_ ? 0 : cell + 1;
    }
    return count;
}

std::size_t MergeGrid::Index(int cx, int cy) const { return static_cast<std::size_t>(cx + cy * n_); }

void MergeGrid::Insert(Drop* drop, std::uint64_t order) {
    cells_[IndexOf(drop->x, drop->y)].push_back({drop, order, drop->x, drop->y});
}

void MergeGrid::Remove(const Drop* drop) {
    auto& cell = cells_[IndexOf(drop->x, drop->y)];
    std::erase_if(cell, [drop](const Entry& e) { return e.drop == drop; });
}

void MergeGrid::Moved(Drop* drop, double oldX, double oldY) {
    const std::size_t from = IndexOf(oldX, oldY);
    const std::size_t to = IndexOf(drop->x, drop->y);
    auto& cell = cells_[from];
    auto it = std::find_if(cell.begin(), cell.end(), [drop](const Entry& e) { return e.drop == drop; });
    it->x = drop->x;
    it->y = drop->y;
    if (from == to) return;
    const Entry entry = *it;
    cell.erase(it);
    cells_[to].push_back(entry);
}

}  // namespace plink
