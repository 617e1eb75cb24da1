#include "drop_animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plink {

DropAnimation::DropAnimation(DropHost& owner, RandomSource& random, double sizeLoss)
    : owner_(owner), random_(random), sizeLoss_(sizeLoss) {}

void DropAnimation::AppendDrop(const Drop& d) {
    SyncGrid();
    drops_.push_back(d);
    grid_.Insert(&drops_.back(), nextOrder_++);
}

std::list<Drop>::iterator DropAnimation::RemoveDrop(std::list<Drop>::iterator it) {
    grid_.Remove(&*it);
    return drops_.erase(it);
}

void DropAnimation::RemoveAllDrops() {
    drops_.clear();
    grid_.Reset(owner_.MapSize());
    nextOrder_ = 0;
}

// The grid is sized by the map; after a map-size change it is rebuilt in list order.
void DropAnimation::SyncGrid() {
    const int n = owner_.MapSize();
    if (grid_.Size() == n) return;
    grid_.Reset(n);
    nextOrder_ = 0;
    for (Drop& d : drops_) grid_.Insert(&d, nextOrder_++);
}

Drop* DropAnimation::FindMergePartner(const Drop& d) {
    SyncGrid();
    return PartnerInGrid(d);
}

Drop* DropAnimation::PartnerInGrid(const Drop& d) const {
    return grid_.FindFirst(d, MergeReach / grid_.Size(), [&](const Drop& q) { return Merges(d, q); });
}

Drop* DropAnimation::FindMergePartnerLinear(const Drop& d) {
    SyncGrid();
    for (Drop& q : drops_)
        if (&q != &d && Merges(d, q)) return &q;
    return nullptr;
}

void DropAnimation::StepDrops() {
    lost_ = 0;
    merged_ = 0;
    ++frame_;
    owner_.ClearOffsetMaps();
    SyncGrid();

    for (auto it = drops_.begin(); it != drops_.end();) {
        Drop& d = *it;
        if (Drop* p = PartnerInGrid(d)) {
            ++merged_;
            p->size = std::min(1.0, p->size + d.size);
            it = RemoveDrop(it);
            continue;
        }

        MoveDrop(d);
        const double oldX = d.x, oldY = d.y;
        d.x += d.dx;
        d.y += d.dy;
        grid_.Moved(&d, oldX, oldY);

        if (owner_.PlaceDrop(d.layer, d.x, d.y, d.angle, d.size, false)) {
            d.size -= sizeLoss_;
            it = d.size < 0.2 ? RemoveDrop(it) : std::next(it);
            continue;
        }

        // Its own layer is taken here: the first other layer with room keeps it, unshrunk.
        bool placed = false;
        for (int i = 1; i <= 3 && !placed; ++i) {
            d.layer = (d.layer + i) % 4;
            placed = owner_.PlaceDrop(d.layer, d.x, d.y, d.angle, d.size, false);
        }
        if (placed) {
            ++it;
        } else {
            ++lost_;
            it = RemoveDrop(it);
        }
    }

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
