#include "merge_grid.h"

#include <algorithm>
#include <cmath>

namespace plink {

void MergeGrid::Reset(int n) {
    n_ = n;
    const auto cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    slots_.assign(cells * SlotsPerCell, Entry{});
    used_.assign(cells, 0);
    overflow_.clear();
}

MergeGrid::Entry* MergeGrid::Find(std::size_t cell, const Drop* drop) {
    Entry* slots = &slots_[cell * SlotsPerCell];
    for (unsigned k = 0; k < used_[cell]; ++k)
        if (slots[k].drop == drop) return &slots[k];
    if (!overflow_.empty())
        for (Entry& e : overflow_[cell])
            if (e.drop == drop) return &e;
    return nullptr;
}

void MergeGrid::Add(std::size_t cell, const Entry& entry) {
    if (used_[cell] < SlotsPerCell) {
        slots_[cell * SlotsPerCell + used_[cell]++] = entry;
        return;
    }
    if (overflow_.empty()) overflow_.resize(used_.size());
    overflow_[cell].push_back(entry);
}

void MergeGrid::Erase(std::size_t cell, const Drop* drop) {
    if (!overflow_.empty() && std::erase_if(overflow_[cell], [drop](const Entry& e) { return e.drop == drop; }) > 0)
        return;
    Entry* slots = &slots_[cell * SlotsPerCell];
    for (unsigned k = 0; k < used_[cell]; ++k) {
        if (slots[k].drop != drop) continue;
        // The last slot fills the gap, and an overflowing entry the last slot: the order of
        // entries in a cell does not matter, their order numbers decide.
        slots[k] = slots[--used_[cell]];
        if (!overflow_.empty() && !overflow_[cell].empty()) {
            slots[used_[cell]++] = overflow_[cell].back();
            overflow_[cell].pop_back();
        }
        return;
    }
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

void MergeGrid::Insert(Drop* drop, std::uint64_t order) { Add(IndexOf(drop->x, drop->y), {drop, order, drop->x, drop->y}); }

void MergeGrid::Remove(const Drop* drop) { Erase(IndexOf(drop->x, drop->y), drop); }

void MergeGrid::Moved(Drop* drop, double oldX, double oldY) {
    const std::size_t from = IndexOf(oldX, oldY);
    const std::size_t to = IndexOf(drop->x, drop->y);
    Entry* entry = Find(from, drop);
    entry->x = drop->x;
    entry->y = drop->y;
    if (from == to) return;
    const Entry moved = *entry;
    Erase(from, drop);
    Add(to, moved);
}

}  // namespace plink
