// A spatial index of the drops for the merge-partner search.
//
// The partner of a drop is the first drop in list order close enough to it, and "close
// enough" is always less than one texel (0.3 x s / N with s < 1.9), so only the drops in the
// few texel cells around it can qualify. Cells are taken modulo N, which only adds
// candidates; the exact, unwrapped distance test then decides. Each entry carries the drop's
// position in the list, so the lowest qualifying order is exactly the list-order answer.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "drop.h"

namespace plink {

class MergeGrid {
public:
    // Empties the grid and sizes it for maps of N x N texels.
    void Reset(int n);
    int Size() const { return n_; }

    void Insert(Drop* drop, std::uint64_t order);
    void Remove(const Drop* drop);
    // Call after every change of a drop's position from (oldX, oldY).
    void Moved(Drop* drop, double oldX, double oldY);

    // The qualifying drop with the lowest order among the drops within `reach` of `drop` on
    // both axes (reach below one cell), or null.
    template <class Qualifies>
    Drop* FindFirst(const Drop& drop, double reach, Qualifies&& qualifies) const {
        int xs[3], ys[3];
        const int nx = Span(drop.x, reach, xs);
        const int ny = Span(drop.y, reach, ys);
        Drop* best = nullptr;
        std::uint64_t bestOrder = UINT64_MAX;
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                for (const Entry& e : cells_[static_cast<std::size_t>(xs[i] + ys[j] * n_)]) {
                    // The copy of the position refuses most neighbours without visiting them.
                    if (e.order >= bestOrder || std::abs(e.x - drop.x) > reach || std::abs(e.y - drop.y) > reach) continue;
                    if (e.drop != &drop && qualifies(*e.drop)) {
                        best = e.drop;
                        bestOrder = e.order;
                    }
                }
            }
        }
        return best;
    }

private:
    struct Entry {
        Drop* drop;
        std::uint64_t order;
        double x, y;  // the drop's position, kept beside the pointer for the search
    };
    int Cell(double coordinate) const;
    // The cells, modulo N, that [c - reach, c + reach] touches: two or three of them.
    int Span(double c, double reach, int cells[3]) const;
    // Cells already reduced modulo N.
    std::size_t Index(int cx, int cy) const;
    std::size_t IndexOf(double x, double y) const { return Index(Cell(x), Cell(y)); }

    int n_ = 0;
    std::vector<std::vector<Entry>> cells_;
};

}  // namespace plink
