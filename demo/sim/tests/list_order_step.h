// The merge search and the shared step done the plain way: every drop compared with every
// other in list order, the drops in a linked list. The reference the product's step must
// agree with, drop for drop and byte for byte.
#pragma once

#include <algorithm>
#include <cmath>
#include <list>
#include <vector>

#include "drop_animation.h"

namespace plink::testing {

inline bool MergesPlainly(const Drop& d, const Drop& q, int n) {
    const double dist = std::sqrt((d.x - q.x) * (d.x - q.x) + (d.y - q.y) * (d.y - q.y));
    const double s = d.size + q.size;
    return 0.3 * s / n > dist && s < 1.9;
}

// The first drop of `drops` other than `d` that `d` merges into, or null.
template <class Drops>
const Drop* ListOrderPartner(const Drops& drops, const Drop& d, int n) {
    for (const Drop& q : drops)
        if (&q != &d && MergesPlainly(d, q, n)) return &q;
    return nullptr;
}

// An animation whose shared step is the plain one.
template <class Animation>
class ListOrderStepped : public Animation {
public:
    using Animation::Animation;

    void StepDrops() override {
        this->lost_ = 0;
        this->merged_ = 0;
        ++this->frame_;
        DropHost& owner = this->owner_;
        owner.ClearOffsetMaps();
        std::vector<Drop>& store = this->DropsForUpdate();
        std::list<Drop> drops(store.begin(), store.end());
        const int n = owner.MapSize();
        for (auto it = drops.begin(); it != drops.end();) {
            Drop& d = *it;
            if (Drop* p = const_cast<Drop*>(ListOrderPartner(drops, d, n))) {
                ++this->merged_;
                p->size = std::min(1.0, p->size + d.size);
                it = drops.erase(it);
                continue;
            }
            this->MoveDrop(d);
            d.x += d.dx;
            d.y += d.dy;
            if (owner.PlaceDrop(d.layer, d.x, d.y, d.angle, d.size, false)) {
                d.size -= this->SizeLoss();
                it = d.size < 0.2 ? drops.erase(it) : std::next(it);
                continue;
            }
            bool placed = false;
            for (int i = 1; i <= 3 && !placed; ++i) {
                d.layer = (d.layer + i) % 4;
                placed = owner.PlaceDrop(d.layer, d.x, d.y, d.angle, d.size, false);
            }
            if (placed) {
                ++it;
            } else {
                ++this->lost_;
                it = drops.erase(it);
            }
        }
        store.assign(drops.begin(), drops.end());
        owner.UploadOffsetMaps();
    }
};

}  // namespace plink::testing
