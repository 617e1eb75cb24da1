// A DropHost over real offset maps that counts the requests an animation makes.
#pragma once

#include <deque>

#include "drop_host.h"
#include "offset_maps.h"
#include "random_source.h"

namespace plink::testing {

// Stands in for the drop host in tests. Map queries and placements go to a real OffsetMaps of the
// given size, so occupancy and refusals behave as in the product. Uploads, splashes and wet-clear
// requests are only counted, and the last splash's position and radius are kept. The fields are
// public, so after driving an animation a test can read the counters or inspect the maps directly.
// ScriptedRandom hands out queued values first and then the default generator's, counting every
// draw.
class FakeHost : public DropHost {
public:
    explicit FakeHost(int mapSize = 32) { maps.Create(mapSize); }

    int MapSize() const override { return maps.Size(); }
    void ClearOffsetMaps() override { maps.Clear(); }
    bool PlaceDrop(int layer, double x, double y, double angle, double size, bool force) override {
        return maps.PlaceDrop(layer, x, y, angle, size, force);
    }
    bool IsOccupied(int layer, double x, double y) const override { return maps.IsOccupied(layer, x, y); }
    bool IsOccupiedAnyLayer(double x, double y) const override { return maps.IsOccupiedAnyLayer(x, y); }
    void UploadOffsetMaps() override { ++uploads; }
    void SetSplash(double x, double y, double radius) override {
        ++splashes;
        splashX = x;
        splashY = y;
        splashRadius = radius;
    }
    void RequestWetClear() override { ++wetClears; }

    OffsetMaps maps;
    int uploads = 0, splashes = 0, wetClears = 0;
    double splashX = 0, splashY = 0, splashRadius = 0;
};

// Hands out the given values first, then those of the default generator.
class ScriptedRandom : public RandomSource {
public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::deque<int> values) : values_(std::move(values)) {}
    void Push(int v) { values_.push_back(v); }
    int Next() override {
        ++drawn;
        // Once the script runs out, fallback draws still count toward drawn.
        if (values_.empty()) return fallback_.Next();
        int v = values_.front();
        values_.pop_front();
        return v;
    }
    int drawn = 0;

private:
    std::deque<int> values_;
    DefaultRandomSource fallback_;
};

}  // namespace plink::testing
