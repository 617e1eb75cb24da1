// A spatial index of the drops for the merge-partner search, rebuilt at every step.
//
// The partner of a drop is the first drop in list order close enough to it, and "close
// enough" is always less than one texel (0.3 x s / N with s < 1.9), so only the drops in the
// few texel cells around it can qualify. Cells are taken modulo N, which only adds
// candidates; the exact, unwrapped distance test then decides.
//
// Build sorts the indices of the drops into their cells by counting, in list order, so a
// cell holds its drops in ascending index and the cells of a row lie next to each other:
// the 3 x 3 cells around a drop are three runs of one array. Drops keep the cell they had
// at Build while they move during the step; the search widens its span by the largest
// displacement reported since, so a drop that crossed a cell border is still found.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "drop.h"

namespace plink {

class MergeGrid {
public:
    static constexpr std::uint32_t None = UINT32_MAX;

    // Sorts the drops into the cells of maps of N x N texels by where they are now.
    void Build(std::span<const Drop> drops, int n);
    int Size() const { return n_; }
    // Reports that a drop moved by (du, dv) since Build.
    void Moved(double du, double dv);

    // The lowest index that `qualifies` accepts among the drops that may lie within `reach`
    // of (x, y) on both axes (reach below one cell), or None. Every drop within reach is
    // offered unless a lower index was accepted; some beyond it may be offered too, so
    // `qualifies` makes the exact test.
    template <class Qualifies>
    std::uint32_t FindFirst(double x, double y, double reach, Qualifies&& qualifies) const {
        if (n_ == 0) return None;
        // The positions kept in the grid are those of Build, and a drop is at most slack_
        // from its own; the small margin takes in the rounding of the displacements.
        const double wide = reach + slack_ + 1e-12;
        int xs[2], xe[2];
        const int runs = Runs(x, wide, xs, xe);
        const RowSpan rows = Rows(y, wide);
        std::uint32_t best = None;
        int row = rows.first;
        for (int j = 0; j < rows.count; ++j) {
            const std::size_t rowBase = static_cast<std::size_t>(row) * static_cast<std::size_t>(n_);
            for (int r = 0; r < runs; ++r) {
                const std::uint32_t end = cellStart_[rowBase + static_cast<std::size_t>(xe[r])];
                for (std::uint32_t k = cellStart_[rowBase + static_cast<std::size_t>(xs[r])]; k < end; ++k) {
                    // The copies of the positions, next to each other, refuse most neighbours
                    // without visiting them; one branch for both axes, as which neighbours
                    // pass is hard to predict.
                    const bool near = (std::abs(entryX_[k] - x) <= wide) & (std::abs(entryY_[k] - y) <= wide);
                    if (!near) continue;
                    const std::uint32_t i = entries_[k];
                    if (i < best && qualifies(i)) best = i;
                }
            }
            row = row + 1 == n_ ? 0 : row + 1;
        }
        return best;
    }

private:
    struct RowSpan {
        int first, count;
    };
    // floor() for the coordinates of drops, without a library call on the hot path.
    static long long Floor(double v) {
        const auto i = static_cast<long long>(v);
        return v < static_cast<double>(i) ? i - 1 : i;
    }
    int Wrap(long long c) const {
        if (c >= 0 && c < n_) return static_cast<int>(c);
        // Drops that left the texture share cells modulo N.
        const auto m = c % n_;
        return static_cast<int>(m < 0 ? m + n_ : m);
    }
    int Cell(double coordinate) const { return Wrap(Floor(coordinate * n_)); }
    // The columns, modulo N, that [c - reach, c + reach] touches, as at most two runs of
    // cells [start, end) of a row (two when the span wraps past column N - 1).
    int Runs(double c, double reach, int start[2], int end[2]) const {
        const auto lo = Floor((c - reach) * n_);
        const auto hi = Floor((c + reach) * n_);
        if (hi - lo + 1 >= n_) {
            // The span covers every column: one run over the whole row.
            start[0] = 0;
            end[0] = n_;
            return 1;
        }
        const int first = Wrap(lo);
        const int last = first + static_cast<int>(hi - lo);
        start[0] = first;
        if (last < n_) {
            end[0] = last + 1;
            return 1;
        }
        end[0] = n_;
        start[1] = 0;
        end[1] = last - n_ + 1;
        return 2;
    }
    // The rows, modulo N, that [c - reach, c + reach] touches, each once.
    RowSpan Rows(double c, double reach) const {
        const auto lo = Floor((c - reach) * n_);
        const auto hi = Floor((c + reach) * n_);
        return {Wrap(lo), static_cast<int>(hi - lo + 1 < n_ ? hi - lo + 1 : n_)};
    }

    int n_ = 0;
    double slack_ = 0;  // the largest displacement on either axis since Build
    std::vector<std::uint32_t> cellStart_;  // N x N + 1 offsets into entries_
    std::vector<std::uint32_t> entries_;  // drop indices, cell by cell
    std::vector<double> entryX_, entryY_;  // the entries' positions at Build
    std::vector<std::uint32_t> cellOf_, fill_;  // scratch of Build: each drop's cell, each cell's next slot
};

}  // namespace plink
