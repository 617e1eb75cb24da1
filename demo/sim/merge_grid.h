// A spatial index of the drops for the merge-partner search, rebuilt at every step.
//
// The partner of a drop is the first drop in list order close enough to it, and "close
// enough" is always less than one texel (0.3 x s / N with s < 1.9), so only the drops in the
// few texel cells around it can qualify. Cells are taken modulo N, which only adds
// candidates; the exact, unwrapped distance test then decides.
//
// Build sorts the drops into their cells by counting, in list order, so a cell holds its
// drops in ascending index and the cells of a row lie next to each other: the cells around a
// drop are two or three runs of one array. Drops keep the cell they had at Build while they
// move during the step; the search widens its span by the largest displacement reported
// since, so a drop that crossed a cell border is still found.
//
// Each run is tested four candidates at a time on copies of the positions and sizes kept
// side by side (see candidate_lanes.h); only the few that pass reach the caller's exact test.
// The grid also keeps the sizes current (SetSize, Exclude), so that pairs too large to merge
// and the drops gone or searching are refused in the same test.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "candidate_lanes.h"
#include "drop.h"

namespace plink {

class MergeGrid {
public:
    static constexpr std::uint32_t None = UINT32_MAX;
    // Two drops whose sizes add up to this or more never merge.
    static constexpr double SizeLimit = 1.9;

    // The largest N Build takes.
    static constexpr int MaxSize = 4096;

    // Sorts the drops into the cells of maps of N x N texels by where they are now; searches
    // look `reach` (below one cell) around a place on both axes. Throws std::invalid_argument
    // for N outside 0..MaxSize.
    void Build(std::span<const Drop> drops, int n, double reach);
    int Size() const { return n_; }
    // Reports that a drop moved by (du, dv) since Build.
    void Moved(double du, double dv) {
        if (std::abs(du) > slack_ || std::abs(dv) > slack_) Widen(std::max(std::abs(du), std::abs(dv)));
    }
    // The size the search sees for drop `i` of Build's list: a merge or a placement changed it.
    void SetSize(std::uint32_t i, double size) { lanes_.SetSize(home_[i].slot, size); }
    // Takes drop `i` out of the search until SetSize puts it back: the drop searching, or
    // one that is gone. Its size becomes infinite, so no sum stays below SizeLimit.
    void Exclude(std::uint32_t i) { lanes_.Exclude(home_[i].slot); }

    // The lowest index that `qualifies` accepts among the drops that may lie within reach of
    // (x, y) on both axes and whose size added to `size` stays below SizeLimit, or None.
    // Every such drop is offered unless a lower index was accepted; some beyond reach may be
    // offered too, so `qualifies` makes the exact test. Out of line: the step needs it only
    // near the texture's edges, and inlined it would weigh on FindFirstFrom's common path.
    template <class Qualifies>
    [[gnu::noinline]] std::uint32_t FindFirst(double x, double y, double size, Qualifies&& qualifies) const {
        if (n_ == 0) return None;
        const Span columns = SpanAround(x), rows = SpanAround(y);
        const double u = x * n_, v = y * n_;
        const float wide = CandidateLanes::CoarseWide(wideTexels_, std::max({std::abs(u), std::abs(v), magnitude_}));
        const CandidateLanes::Probe probe(static_cast<float>(u), static_cast<float>(v), wide, size, limit_);
        return Scan(rows, columns, probe, qualifies);
    }

    // FindFirst around drop `i` of Build's list while it is still where Build saw it: the
    // same answer, found for less, or nullopt when that place needs FindFirst. Build knows
    // the drop's cell, so with a span below one cell either way, whether the span reaches a
    // neighbouring cell is one compare per side instead of a floor. A large slack and tiny
    // maps take the general search.
    template <class Qualifies>
    [[gnu::always_inline]] std::optional<std::uint32_t> FindFirstFrom(std::uint32_t i, double size,
                                                                      Qualifies&& qualifies) const {
        const Home& home = home_[i];
        const double w = cellWide_;
        if (!(w < 0.99 && n_ >= 3)) return std::nullopt;
        const int column = home.column, row = home.row;
        const double inCellU = home.inCellU, inCellV = home.inCellV;
        const int left = inCellU < w ? 1 : 0, right = inCellU + w >= 1.0 ? 1 : 0;
        const int below = inCellV < w ? 1 : 0, above = inCellV + w >= 1.0 ? 1 : 0;
        const Span columns{column >= left ? column - left : n_ - 1, 1 + left + right};
        const Span rows{row >= below ? row - below : n_ - 1, 1 + below + above};
        return Scan(rows, columns, lanes_.ProbeFrom(home.slot, laneWide_, size, limit_), qualifies);
    }

private:
    // Where Build put a drop: its slot in the lanes, its cell, and its place inside the cell
    // in texels (0 to 1, as floats: cellWide_ covers their rounding). A span reaches the cell
    // to the left when it is wider than inCellU.
    struct Home {
        std::uint32_t slot;
        std::uint16_t column, row;  // below MaxSize
        float inCellU, inCellV;
    };

    // Cells [first, first + count) modulo N along one axis, each once.
    struct Span {
        int first, count;
    };

    // The cells within the search's reach of c (or the whole axis).
    Span SpanAround(double c) const {
        const long long lo = Floor((c - wide_) * n_), hi = Floor((c + wide_) * n_);
        return {Wrap(lo), hi - lo + 1 < n_ ? static_cast<int>(hi - lo + 1) : n_};
    }

    // Offers the drops of the cells in the rows and columns; columns that wrap past N - 1
    // make two runs of each row.
    template <class Qualifies>
    [[gnu::always_inline]] std::uint32_t Scan(Span rows, Span columns, const CandidateLanes::Probe& probe,
                                              Qualifies& qualifies) const {
        const int firstRun = std::min(columns.count, n_ - columns.first);
        std::uint32_t best = ScanRows(rows, columns.first, columns.first + firstRun, probe, None, qualifies);
        if (firstRun < columns.count) [[unlikely]]
            best = ScanRows(rows, 0, columns.count - firstRun, probe, best, qualifies);
        return best;
    }

    // Offers the cells [firstColumn, endColumn) of each of the rows: one run of slots per row,
    // a group at a time. The last group's lanes past the end of a run hold the next cells'
    // drops (or padding, which never passes): one that passes is offered too, which the
    // contract allows, and costs less than masking every last group.
    template <class Qualifies>
    [[gnu::always_inline]] std::uint32_t ScanRows(Span rows, int firstColumn, int endColumn,
                                                  const CandidateLanes::Probe& probe, std::uint32_t best,
                                                  Qualifies& qualifies) const {
        const std::uint32_t* rowStart = cellStart_.data() + static_cast<std::ptrdiff_t>(rows.first) * n_;
        const std::uint32_t* const lastRow = cellStart_.data() + static_cast<std::ptrdiff_t>(n_ - 1) * n_;
        for (int j = 0; j < rows.count; ++j) {
            const std::uint32_t end = rowStart[endColumn];
            for (std::uint32_t k = rowStart[firstColumn]; k < end; k += CandidateLanes::Width) {
                unsigned hits = lanes_.Near(k, probe);
                // Rarely more than one: the drop's own neighbours that could merge with it.
                while (hits != 0) {
                    const std::uint32_t i = lanes_.index[k + static_cast<std::uint32_t>(std::countr_zero(hits))];
                    hits &= hits - 1;
                    if (i < best && qualifies(i)) best = i;
                }
            }
            rowStart = rowStart == lastRow ? cellStart_.data() : rowStart + n_;
        }
        return best;
    }

    // The search's reach grows with the slack: the positions kept in the grid are those of
    // Build, and a drop is at most slack_ from its own; the small margin takes in the rounding
    // of the displacements. Worked out here, as the slack rarely grows, not in each search.
    void Widen(double slack);

    // floor() for the coordinates of drops, without a library call on the hot path.
    static long long Floor(double v) {
        const auto i = static_cast<long long>(v);
        return v < static_cast<double>(i) ? i - 1 : i;
    }
    int Wrap(long long c) const {
        // Drops that left the texture share cells modulo N; the maps' sizes are powers of two
        // (and N = 0 has the mask 0, so this never divides by it).
        if (mask_ >= 0) return static_cast<int>(c & mask_);
        const auto m = c % n_;
        return static_cast<int>(m < 0 ? m + n_ : m);
    }

    int n_ = 0;
    long long mask_ = -1;  // N - 1 when N is a power of two, else -1
    double reach_ = 0;
    double slack_ = 0;  // the largest displacement on either axis since Build
    double wide_ = 0;  // reach_ + slack_ and the margin
    double wideTexels_ = 0;  // wide_ x N
    double cellWide_ = 0;  // wideTexels_ and more than a float's rounding of a place in a cell
    double magnitude_ = 0;  // the largest |coordinate| x N of a drop at Build
    float laneWide_ = 0;  // wideTexels_ for the lanes' test of drops at Build
    float limit_ = CandidateLanes::CoarseLimit(SizeLimit);
    std::vector<std::uint32_t> cellStart_;  // N x N + 1 offsets into the lanes (and one spare)
    CandidateLanes lanes_;  // the drops' indices, positions at Build and sizes, cell by cell
    std::vector<Home> home_;  // each drop's, by its index in Build's list
};

}  // namespace plink
