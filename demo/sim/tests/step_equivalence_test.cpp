// The step on the grid against the plain list-order step: the same drops, map bytes and
// counters after every step of long runs of each animation at each map size, and in the
// cases the grid could get wrong (a partner that moved across a cell border or the
// texture's edge earlier in the same step).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "fake_host.h"
#include "list_order_step.h"
#include "rain_fall.h"
#include "shower.h"
#include "splatch.h"

namespace plink {
namespace {

using testing::FakeHost;
using testing::ListOrderStepped;
using testing::ScriptedRandom;

bool SameBits(const Drop& a, const Drop& b) { return std::memcmp(&a, &b, sizeof(Drop)) == 0; }

// Every difference between two runs' states, empty when there is none.
std::string Differences(const DropAnimation& a, const FakeHost& ha, const DropAnimation& b, const FakeHost& hb) {
    std::string out;
    if (a.Drops().size() != b.Drops().size()) {
        out += "drop counts " + std::to_string(a.Drops().size()) + " and " + std::to_string(b.Drops().size()) + "; ";
    } else {
        for (std::size_t i = 0; i < a.Drops().size(); ++i)
            if (!SameBits(a.Drops()[i], b.Drops()[i])) out += "drop " + std::to_string(i) + "; ";
    }
    if (a.Lost() != b.Lost() || a.Merged() != b.Merged() || a.Frame() != b.Frame()) out += "counters; ";
    for (int layer = 0; layer < LayerCount; ++layer) {
        const OffsetLayer& la = ha.maps.Layer(layer);
        const OffsetLayer& lb = hb.maps.Layer(layer);
        if (la.dropCount != lb.dropCount) out += "drop count of layer " + std::to_string(layer) + "; ";
        if (la.occupied != lb.occupied) out += "occupancy of layer " + std::to_string(layer) + "; ";
        if (std::memcmp(la.texels.data(), lb.texels.data(), la.texels.size() * sizeof(Texel)) != 0)
            out += "texels of layer " + std::to_string(layer) + "; ";
    }
    if (ha.uploads != hb.uploads || ha.splashes != hb.splashes) out += "host requests; ";
    return out;
}

template <class Animation>
struct Pair {
    explicit Pair(int n) : host(n), reference(n) {}
    FakeHost host, reference;
    ScriptedRandom random, referenceRandom;
    Animation anim{host, random};
    ListOrderStepped<Animation> plain{reference, referenceRandom};
};

struct RunTotals {
    int merged = 0, lost = 0, mostDrops = 0;
};

template <class Animation>
RunTotals CompareRun(int n, int steps, const std::string& name) {
    Pair<Animation> p(n);
    p.anim.Reset();
    p.plain.Reset();
    RunTotals totals;
    for (int step = 0; step < steps; ++step) {
        p.anim.Step();
        p.plain.Step();
        const std::string diff = Differences(p.anim, p.host, p.plain, p.reference);
        EXPECT_EQ(diff, "") << name << " at " << n << " x " << n << ", step " << step;
        EXPECT_EQ(p.random.drawn, p.referenceRandom.drawn) << name << ", step " << step;
        if (!diff.empty()) break;
        totals.merged += p.anim.Merged();
        totals.lost += p.anim.Lost();
        totals.mostDrops = std::max(totals.mostDrops, static_cast<int>(p.anim.Drops().size()));
    }
    return totals;
}

TEST(StepOnTheGrid, EqualsTheListOrderStepForEveryAnimationAndMapSize) {
    struct Case {
        const char* name;
        std::function<RunTotals(int, int, const std::string&)> run;
    };
    const Case cases[] = {
        {"rain fall", CompareRun<RainFall>},
        {"shower", CompareRun<Shower>},
        {"splatch", CompareRun<Splatch>},
    };
    int allMerged = 0;
    for (const Case& c : cases) {
        for (int n : {8, 16, 32}) {
            const RunTotals t = c.run(n, 400, c.name);
            EXPECT_GT(t.mostDrops, 5) << c.name << " at " << n << ": the run should hold drops";
            allMerged += t.merged;
        }
    }
    EXPECT_GT(allMerged, 100) << "the runs should merge drops";
}

// Drops that keep their velocity, so a test decides where each one goes.
class Coasting : public DropAnimation {
public:
    Coasting(DropHost& owner, RandomSource& random) : DropAnimation(owner, random, 0.0) {}
    void MoveDrop(Drop&) override {}
    void Reset() override { RemoveAllDrops(); }
};

// The first drop moves half a texel, out of a cell the second drop's own reach does not
// touch, to half a texel from the second, which then merges into it.
TEST(StepOnTheGrid, FindsAPartnerThatMovedAcrossACellBorderInTheSameStep) {
    constexpr int n = 32;
    constexpr double t = 1.0 / n;
    struct Case {
        const char* name;
        double ax, ay, adx, ady;  // the first drop and its motion, in texels
        double bx, by;  // the second drop, in texels
    };
    const Case cases[] = {
        {"to the right", 10.9, 5.5, 0.5, 0, 11.9, 5.5},
        {"to the left", 13.1, 5.5, -0.5, 0, 12.1, 5.5},
        {"up in v", 7.5, 20.9, 0, 0.5, 7.5, 21.9},
        {"down in v", 7.5, 20.1, 0, -0.5, 7.5, 19.1},
        {"over the right edge of the texture", 31.9, 5.5, 0.5, 0, 32.9, 5.5},
        {"over the left edge of the texture", 0.1, 5.5, -0.5, 0, -0.9, 5.5},
        {"diagonally", 10.9, 10.9, 0.35, 0.35, 11.6, 11.6},
    };
    for (const Case& c : cases) {
        FakeHost host(n), reference(n);
        ScriptedRandom random, referenceRandom;
        Coasting anim{host, random};
        ListOrderStepped<Coasting> plain{reference, referenceRandom};
        for (DropAnimation* a : {static_cast<DropAnimation*>(&anim), static_cast<DropAnimation*>(&plain)}) {
            a->Reset();
            Drop first{c.ax * t, c.ay * t, c.adx * t, c.ady * t, 0.9, 0, 0, 0};
            Drop second{c.bx * t, c.by * t, 0, 0, 0.9, 0, 1, 0};
            a->AppendDrop(first);
            a->AppendDrop(second);
        }
        anim.StepDrops();
        plain.StepDrops();
        EXPECT_EQ(Differences(anim, host, plain, reference), "") << c.name;
        EXPECT_EQ(anim.Merged(), 1) << c.name;
        ASSERT_EQ(anim.Drops().size(), 1u) << c.name;
        EXPECT_DOUBLE_EQ(anim.Drops()[0].x, (c.ax + c.adx) * t) << c.name << ": the partner keeps its place";
        EXPECT_DOUBLE_EQ(anim.Drops()[0].size, 1.0) << c.name;
    }
}

// A drop that merged away earlier in the step is no partner any more, though it still
// sits in the grid.
TEST(StepOnTheGrid, ADropRemovedEarlierInTheStepIsNoPartner) {
    constexpr double t = 1.0 / 32;
    FakeHost host(32), reference(32);
    ScriptedRandom random, referenceRandom;
    Coasting anim{host, random};
    ListOrderStepped<Coasting> plain{reference, referenceRandom};
    for (DropAnimation* a : {static_cast<DropAnimation*>(&anim), static_cast<DropAnimation*>(&plain)}) {
        a->Reset();
        a->AppendDrop({5.5 * t, 5.5 * t, 0, 0, 0.5, 0, 0, 0});  // merges into the next
        a->AppendDrop({5.6 * t, 5.5 * t, 0, 0, 0.5, 0, 0, 0});  // then the first is gone: merges into the third
        a->AppendDrop({5.55 * t, 5.5 * t, 0, 0, 0.5, 0, 0, 0});  // both before it are gone: stays
    }
    anim.StepDrops();
    plain.StepDrops();
    EXPECT_EQ(Differences(anim, host, plain, reference), "");
    EXPECT_EQ(anim.Merged(), 2);
    ASSERT_EQ(anim.Drops().size(), 1u);
    EXPECT_DOUBLE_EQ(anim.Drops()[0].x, 5.55 * t);
}

// Drops that keep their velocity and shrink a little every step, so sizes change too.
class ShrinkingCoast : public DropAnimation {
public:
    ShrinkingCoast(DropHost& owner, RandomSource& random) : DropAnimation(owner, random, 0.01) {}
    void MoveDrop(Drop&) override {}
    void Reset() override { RemoveAllDrops(); }
};

// Crowds the search tests a group at a time: many drops to a cell (runs longer than a group,
// partners late in a run), clouds across the texture's edges (cells taken modulo N, the
// first and last columns, drops outside [0, 1)), drops of every size, on every map size. The
// step on the grid and the plain step stay the same drop for drop, byte for byte.
TEST(StepOnTheGrid, EqualsTheListOrderStepInCrowdsAndAcrossTheEdges) {
    struct Case {
        const char* name;
        int n;
        double x, y;  // centre of the crowd
        double radius;  // in texels
        int drops;
    };
    const Case cases[] = {
        {"crowded cells", 32, 0.5, 0.5, 1.5, 120},
        {"across the left and bottom edges", 16, 0.0, 0.0, 2.0, 90},
        {"across the right edge", 8, 1.0, 0.5, 1.5, 60},
        {"outside the texture", 16, -0.3, 1.4, 2.0, 90},
    };
    int allMerged = 0;
    for (const Case& c : cases) {
        FakeHost host(c.n), reference(c.n);
        ScriptedRandom random, referenceRandom;
        ShrinkingCoast anim{host, random};
        ListOrderStepped<ShrinkingCoast> plain{reference, referenceRandom};
        std::mt19937 scatter(17);
        std::uniform_real_distribution<double> offset(-c.radius / c.n, c.radius / c.n), size(0.25, 1.0),
            speed(-0.4 / c.n, 0.4 / c.n);
        std::uniform_int_distribution<int> layer(0, 3);
        std::vector<Drop> crowd;
        for (int i = 0; i < c.drops; ++i)
            crowd.push_back({c.x + offset(scatter), c.y + offset(scatter), speed(scatter), speed(scatter), size(scatter), 0,
                             layer(scatter), 0});
        for (DropAnimation* a : {static_cast<DropAnimation*>(&anim), static_cast<DropAnimation*>(&plain)}) {
            a->Reset();
            for (const Drop& d : crowd) a->AppendDrop(d);
        }
        for (int step = 0; step < 30; ++step) {
            anim.StepDrops();
            plain.StepDrops();
            const std::string diff = Differences(anim, host, plain, reference);
            ASSERT_EQ(diff, "") << c.name << ", step " << step;
            allMerged += anim.Merged();
        }
    }
    EXPECT_GT(allMerged, 40) << "the crowds should merge drops";
}

}  // namespace
}  // namespace plink
