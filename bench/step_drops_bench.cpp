// One StepDrops at full load: 32 x 32 maps with all four layers holding 256 drops each.
//
// Each layer holds a drop in every 2 x 2 block at a random place inside its first texel;
// the layers are shifted by a texel against each other, so every drop has neighbours in
// the cells around it (the search has real work). Sizes of 0.96 never merge, and with no
// motion and no shrinking the load stays the same from step to step.
#include <benchmark/benchmark.h>

#include <random>

#include "drop_animation.h"
#include "fake_host.h"
#include "list_order_step.h"
#include "splatch.h"

namespace {

using plink::Drop;

class StillLoad : public plink::DropAnimation {
public:
    using DropAnimation::DropAnimation;
    void MoveDrop(Drop&) override {}
    void Reset() override { RemoveAllDrops(); }
};

void Fill(StillLoad& anim, int n) {
    anim.Reset();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(0.0, 0.999);
    for (int layer = 0; layer < 4; ++layer) {
        for (int j = 0; j < n / 2; ++j) {
            for (int i = 0; i < n / 2; ++i) {
                Drop d;
                d.x = (2 * i + (layer & 1) + 0.5 + jitter(random)) / n;
                d.y = (2 * j + (layer >> 1) + 0.5 + jitter(random)) / n;
                d.size = 0.96;
                d.layer = layer;
                anim.AppendDrop(d);
            }
        }
    }
}

struct Load {
    plink::testing::FakeHost host{32};
    plink::testing::ScriptedRandom random;
    StillLoad anim{host, random, 0.0};
    Load() { Fill(anim, 32); }
};

void BM_StepDrops(benchmark::State& state) {
    Load load;
    for (auto _ : state) load.anim.StepDrops();
    state.counters["drops"] = static_cast<double>(load.anim.Drops().size());
    state.counters["placed"] = load.host.maps.TotalDrops();
}
BENCHMARK(BM_StepDrops)->Unit(benchmark::kMicrosecond);

// A whole splatch run on 32 x 32 maps from its reset: thirty splashes of a hundred drops
// each, falling, merging and lost, so the step meets drops that move, merge and change size
// (and the spawning around it), beside the still load above.
void BM_SplatchRun(benchmark::State& state) {
    std::size_t drops = 0;
    for (auto _ : state) {
        plink::testing::FakeHost host{32};
        plink::testing::ScriptedRandom random;
        plink::Splatch anim{host, random};
        anim.Reset();
        for (int step = 0; step < 300; ++step) {
            anim.Step();
            drops += anim.Drops().size();
        }
    }
    state.counters["drops a step"] = static_cast<double>(drops) / (static_cast<double>(state.iterations()) * 300);
}
BENCHMARK(BM_SplatchRun)->Unit(benchmark::kMillisecond);

template <bool Grid>
void BM_MergeSearch(benchmark::State& state) {
    Load load;
    for (auto _ : state) {
        for (const Drop& d : load.anim.Drops())
            benchmark::DoNotOptimize(Grid ? load.anim.FindMergePartner(d) : plink::testing::ListOrderPartner(load.anim.Drops(), d, 32));
    }
}
BENCHMARK(BM_MergeSearch<true>)->Name("BM_MergeSearchAllDrops/grid")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeSearch<false>)->Name("BM_MergeSearchAllDrops/list-order-quadratic")->Unit(benchmark::kMicrosecond);

}  // namespace
