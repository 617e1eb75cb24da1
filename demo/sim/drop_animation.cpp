#include "drop_animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plink {

DropAnimation::DropAnimation(DropHost& owner, RandomSource& random, double sizeLoss)
    : owner_(owner), random_(random), sizeLoss_(sizeLoss) {}

void DropAnimation::AppendDrop(const Drop& d) {
    drops_.push_back(d);
    indexed_ = false;
}

void DropAnimation::RemoveAllDrops() {
    drops_.clear();
    indexed_ = false;
}

void DropAnimation::IndexDrops() {
    grid_.Build(drops_, owner_.MapSize(), MergeReach / owner_.MapSize());
    indexed_ = true;
}

Drop* DropAnimation::FindMergePartner(const Drop& d) {
    if (!indexed_ || grid_.Size() != owner_.MapSize()) IndexDrops();
    const std::uint32_t p = PartnerOf(d);
    return p == MergeGrid::None ? nullptr : &drops_[p];
}

std::uint32_t DropAnimation::PartnerOf(const Drop& d) const {
    const double n = grid_.Size();
    return grid_.FindFirst(d.x, d.y, d.size, [&](std::uint32_t i) {
        const Drop& q = drops_[i];
        return &q != &d && Merges(d, q, n);
    });
}

// Inlined into the step's loop, which runs it for every drop.
[[gnu::always_inline]] inline std::uint32_t DropAnimation::PartnerOf(std::uint32_t i) const {
    const Drop& d = drops_[i];
    const double n = grid_.Size();
    // The grid has excluded the drop itself.
    const auto p = grid_.FindFirstFrom(i, d.size, [&](std::uint32_t q) { return Merges(d, drops_[q], n); });
    return p ? *p : PartnerOf(d);
}

// The drops stay in place during the walk, those removed only marked, so an index is a
// place in list order throughout; the marked ones are taken out at the end. A drop is out of
// the grid's search from the start of its turn (it is no partner of itself) until Keep puts
// it back at its new size; a removed drop stays out.
void DropAnimation::StepDrops() {
    lost_ = 0;
    merged_ = 0;
    ++frame_;
    owner_.ClearOffsetMaps();
    IndexDrops();
    gone_.assign(drops_.size(), 0);

    const auto count = static_cast<std::uint32_t>(drops_.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        Drop& d = drops_[i];
        grid_.Exclude(i);
        if (const std::uint32_t p = PartnerOf(i); p != MergeGrid::None) {
            ++merged_;
            drops_[p].size = std::min(1.0, drops_[p].size + d.size);
            Keep(p);
            Remove(i);
            continue;
        }

        MoveDrop(d);
        const double oldX = d.x, oldY = d.y;
        d.x += d.dx;
        d.y += d.dy;
        grid_.Moved(d.x - oldX, d.y - oldY);

        if (owner_.PlaceDrop(d.layer, d.x, d.y, d.angle, d.size, false)) {
            d.size -= sizeLoss_;
            if (d.size < 0.2)
                Remove(i);
            else
                Keep(i);
            continue;
        }

        // Its own layer is taken here: the first other layer with room keeps it, unshrunk.
        bool placed = false;
        for (int k = 1; k <= 3 && !placed; ++k) {
            d.layer = (d.layer + k) % 4;
            placed = owner_.PlaceDrop(d.layer, d.x, d.y, d.angle, d.size, false);
        }
        if (placed) {
            Keep(i);
        } else {
            ++lost_;
            Remove(i);
        }
    }

    std::size_t kept = 0;
    for (std::size_t i = 0; i < drops_.size(); ++i) {
        if (gone_[i] != 0) continue;
        if (kept != i) drops_[kept] = drops_[i];
        ++kept;
    }
    drops_.resize(kept);
    indexed_ = false;

    owner_.UploadOffsetMaps();
}

void DropAnimation::SpawnAround(double cx, double cy, double splashRadius, double speedFactor) {
    for (int attempt = 0; attempt < 11; ++attempt) {
        Drop d;
        d.lastChange = frame_;
        d.layer = random_.RandomLayer();
        const double d1 = random_.R();
        const double theta = random_.R() * 2.0 * std::numbers::pi;
        d.x = cx + std::cos(theta) * d1 * splashRadius;
        d.y = cy + std::sin(theta) * d1 * splashRadius;
        if (owner_.IsOccupied(d.layer, d.x, d.y)) continue;

        d.angle = 3.0 * std::numbers::pi / 2.0 - theta;
        const double m = random_.R();
        d.size = 0.3 * m + 0.7;
        const double speed = (0.5 * m + 0.5) * speedFactor;
        d.dx = std::cos(theta) * speed;
        d.dy = std::sin(theta) * speed;
        if (owner_.PlaceDrop(d.layer, d.x, d.y, d.angle, d.size, false)) {
            AppendDrop(d);
            return;
        }
    }
}

}  // namespace plink
