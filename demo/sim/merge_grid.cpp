#include "merge_grid.h"

#include <algorithm>
#include <cmath>

namespace plink {

void MergeGrid::Build(std::span<const Drop> drops, int n) {
    n_ = n;
    slack_ = 0;
    const auto cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    cellStart_.assign(cells + 1, 0);
    cellOf_.resize(drops.size());
    entries_.resize(drops.size());
    entryX_.resize(drops.size());
    entryY_.resize(drops.size());
    for (std::size_t i = 0; i < drops.size(); ++i) {
        const auto cell = static_cast<std::uint32_t>(Cell(drops[i].x) + Cell(drops[i].y) * n);
        cellOf_[i] = cell;
        ++cellStart_[cell + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    // Placing in list order keeps each cell's indices ascending.
    fill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < drops.size(); ++i) {
        const std::uint32_t k = fill_[cellOf_[i]]++;
        entries_[k] = static_cast<std::uint32_t>(i);
        entryX_[k] = drops[i].x;
        entryY_[k] = drops[i].y;
    }
}

void MergeGrid::Moved(double du, double dv) {
    slack_ = std::max({slack_, std::abs(du), std::abs(dv)});
}

}  // namespace plink
