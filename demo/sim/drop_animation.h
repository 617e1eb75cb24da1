// The base of the three drop animations: the list of drops and the shared step that merges,
// steers, moves and places every drop into a layer of the offset maps.
#pragma once

#include <cmath>
#include <cstdint>
#include <list>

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

    void StepDrops();
    // The first drop in list order that `d` merges into, or null.
    Drop* FindMergePartner(const Drop& d);
    // The same answer by comparing `d` with every drop; kept as the reference the grid
    // search must agree with.
    Drop* FindMergePartnerLinear(const Drop& d);

    const std::list<Drop>& Drops() const { return drops_; }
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
    bool Merges(const Drop& d, const Drop& q) const {
        // Quick refusals that cannot change the answer: a partner is always within
        // 0.57 texel (0.3 x 1.9) on each axis.
        const double n = grid_.Size();
        const double s = d.size + q.size;
        if (s >= 1.9 || std::abs(d.x - q.x) * n > MergeReach || std::abs(d.y - q.y) * n > MergeReach) return false;
        const double dist = std::sqrt((d.x - q.x) * (d.x - q.x) + (d.y - q.y) * (d.y - q.y));
        return 0.3 * s / n > dist;
    }

    DropHost& owner_;
    RandomSource& random_;
    int frame_ = 0;
    int lost_ = 0;
    int merged_ = 0;

private:
    std::list<Drop>::iterator RemoveDrop(std::list<Drop>::iterator it);
    // FindMergePartner on a grid known to be in step with the map size.
    Drop* PartnerInGrid(const Drop& d) const;
    void SyncGrid();

    std::list<Drop> drops_;
    double sizeLoss_;
    MergeGrid grid_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace plink
