#include "merge_grid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace plink {

void MergeGrid::Build(std::span<const Drop> drops, int n, double reach) {
    if (n < 0 || n > MaxSize) throw std::invalid_argument("MergeGrid::Build: map size " + std::to_string(n) + " is not in 0.." + std::to_string(MaxSize));
    n_ = n;
    reach_ = reach;
    // Maps not made yet (N = 0) still get one cell, which no search looks at.
    const int side = std::max(n, 1);
    mask_ = (side & (side - 1)) == 0 ? side - 1 : -1;
    const auto cells = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    // Counted two places ahead, so that after the prefix sums the slot handed out for cell c
    // sits at c + 1, and placing the drops leaves the start of every cell at its own index:
    // no second array of fill positions.
    cellStart_.assign(cells + 2, 0);
    home_.resize(drops.size());
    lanes_.Resize(drops.size());
    // Two maxima, one per axis: one running maximum of both would make every drop wait for
    // the one before.
    double magnitudeU = 0, magnitudeV = 0;
    for (std::size_t i = 0; i < drops.size(); ++i) {
        Home& h = home_[i];
        const double u = drops[i].x * side, v = drops[i].y * side;
        const long long cu = Floor(u), cv = Floor(v);
        h.column = static_cast<std::uint16_t>(Wrap(cu));
        h.row = static_cast<std::uint16_t>(Wrap(cv));
        h.inCellU = static_cast<float>(u - static_cast<double>(cu));
        h.inCellV = static_cast<float>(v - static_cast<double>(cv));
        magnitudeU = std::max(magnitudeU, std::abs(u));
        magnitudeV = std::max(magnitudeV, std::abs(v));
        ++cellStart_[static_cast<std::size_t>(h.column + h.row * side) + 2];
    }
    magnitude_ = std::max(magnitudeU, magnitudeV);
    for (std::size_t c = 2; c < cells + 2; ++c) cellStart_[c] += cellStart_[c - 1];
    // Placing in list order keeps each cell's indices ascending.
    for (std::size_t i = 0; i < drops.size(); ++i) {
        Home& h = home_[i];
        const std::uint32_t k = cellStart_[static_cast<std::size_t>(h.column + h.row * side) + 1]++;
        h.slot = k;
        lanes_.Set(k, static_cast<std::uint32_t>(i), drops[i].x * side, drops[i].y * side, drops[i].size);
    }
    Widen(0);
}

void MergeGrid::Widen(double slack) {
    slack_ = slack;
    wide_ = reach_ + slack_ + 1e-12;
    wideTexels_ = wide_ * n_;
    cellWide_ = wideTexels_ + 0x1p-20;
    laneWide_ = CandidateLanes::CoarseWide(wideTexels_, magnitude_);
}

}  // namespace plink
