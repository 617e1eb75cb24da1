// The base of the three drop animations: the list of drops and the shared step that merges,
// steers, moves and places every drop into a layer of the offset maps.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "drop.h"
#include "drop_host.h"
#include "merge_grid.h"
#include "random_source.h"

namespace plink {

class DropAnimation {
public:
    // How far, in texels, a merge partner can be on either axis: 0.3 x 1.9 and a margin.
    static constexpr double MergeReach = 0.6;

    DropAnimation(DropHost& owner, RandomSource& random, double sizeLoss);
    DropAnimation(const DropAnimation&) = delete;
    DropAnimation& operator=(const DropAnimation&) = delete;
    virtual ~DropAnimation() = default;

    // Steers one drop before it moves.
    virtual void MoveDrop(Drop& d) = 0;
    virtual void Reset() = 0;
    // One frame; animations create their drops in front of the shared step.
    virtual void Step() { StepDrops(); }
    virtual void OnKey(char /*key*/) {}
    // ARGB factor of the wet-areas fade: 250/255 per channel, so trails dry slowly.
    virtual std::uint32_t FadeFactor() const { return 0x00FAFAFA; }

    // Virtual so that a test can run a reference step in its place.
    virtual void StepDrops();
    // The first drop in list order that `d` merges into, or null.
    Drop* FindMergePartner(const Drop& d);

    const std::vector<Drop>& Drops() const { return drops_; }
    int Frame() const { return frame_; }
    int Lost() const { return lost_; }
    int Merged() const { return merged_; }
    double SizeLoss() const { return sizeLoss_; }

    // Appends a drop at the end of the list (tests build scenes with it).
    void AppendDrop(const Drop& d);

protected:
    // Clears the list and the counters of a restart.
    void RemoveAllDrops();
    // Spawns one drop flying outward from a splash centre (RainFall, Splatch).
    void SpawnAround(double cx, double cy, double splashRadius, double speedFactor);
    // The drops in list order, for a step that rearranges them itself.
    std::vector<Drop>& DropsForUpdate() {
        indexed_ = false;
        return drops_;
    }

    DropHost& owner_;
    RandomSource& random_;
    int frame_ = 0;
    int lost_ = 0;
    int merged_ = 0;

private:
    // The merge rule; the grid has already refused every drop beyond MergeReach and every
    // pair whose sizes reach MergeGrid::SizeLimit, so this runs for the few left.
    static bool Merges(const Drop& d, const Drop& q, double n) {
        const double s = d.size + q.size;
        if (s >= MergeGrid::SizeLimit) return false;
        const double dist = std::sqrt((d.x - q.x) * (d.x - q.x) + (d.y - q.y) * (d.y - q.y));
        return 0.3 * s / n > dist;
    }
    // Sorts the drops into the grid as they are now; none is gone.
    void IndexDrops();
    // The index of the partner of `d` among the drops the grid offers, or MergeGrid::None;
    // the grid must be indexed.
    std::uint32_t PartnerOf(const Drop& d) const;
    // The same for drop `i` at the start of its turn in the step: still where the grid saw
    // it, and excluded from the grid's search.
    std::uint32_t PartnerOf(std::uint32_t i) const;
    // Ends the turn of drop `i` in the step: it stays, and is a partner again at its new size.
    void Keep(std::uint32_t i) { grid_.SetSize(i, drops_[i].size); }
    // Ends the turn of drop `i`: it is taken out at the end of the step, and the grid (which
    // has excluded it since its turn began) keeps it out.
    void Remove(std::uint32_t i) { gone_[i] = 1; }

    std::vector<Drop> drops_;  // in list order: creation order, the removed ones taken out
    double sizeLoss_;
    MergeGrid grid_;
    bool indexed_ = false;  // grid_ describes drops_
    std::vector<std::uint8_t> gone_;  // drops removed during the step, taken out at its end
};

}  // namespace plink
