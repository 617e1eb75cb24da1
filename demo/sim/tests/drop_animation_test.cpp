/*
 * Checks the shared drop animation through StillAnimation, whose drops never move, with a FakeHost
 * and a ScriptedRandom so each test fixes positions and draws itself. The tests cover merging,
 * layer changes, shrinking and per-step counts. They then check what each of the three animations
 * adds: spawn limits, splash timing and geometry, the 'b' key and Reset.
 */
#include "drop_animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_host.h"
#include "list_order_step.h"
#include "rain_fall.h"
#include "shower.h"
#include "splatch.h"

namespace plink {
namespace {

using testing::FakeHost;
using testing::ListOrderPartner;
using testing::ScriptedRandom;

// Drops that stand still, so a test decides exactly where everything is.
class StillAnimation : public DropAnimation {
public:
    // The default size loss of 0.01 is the amount the merge and shrink tests expect a drop to lose
    // per step.
    StillAnimation(DropHost& owner, RandomSource& random, double sizeLoss = 0.01)
        : DropAnimation(owner, random, sizeLoss) {}
    void MoveDrop(Drop&) override {}
    // Unlike the animations' Reset, this one clears no maps and requests no wet clear, so a test
    // sees only the drops it appends.
    void Reset() override {
        frame_ = 0;
        RemoveAllDrops();
    }
};

Drop At(double x, double y, double size, int layer = 0) {
    Drop d;
    d.x = x;
    d.y = y;
    d.size = size;
    d.layer = layer;
    return d;
}

// The maps are 32 x 32, so one texel is 1/32 of the unit square; the merge test below measures
// distances in it.
struct Fixture {
    FakeHost host{32};
    ScriptedRandom random;
    StillAnimation anim{host, random};
};

TEST(DropAnimation, MergeLimits) {
    const double texel = 1.0 / 32;
    struct Case {
        const char* name;
        double s1, s2, dist;
        bool merges;
        double mergedSize;
    };
    // Distances of 0.29 and 0.31 texel pin the merge distance from both sides. The expected sizes
    // show a merged size capped at 1.0 (0.5 + 0.5 and 0.9375 + 0.9375 both give 1.0), while 0.3 +
    // 0.25 keeps 0.55.
    const Case cases[] = {
        {"close and small", 0.5, 0.5, 0.29 * texel, true, 1.0},
        {"just beyond 0.3 s / N", 0.5, 0.5, 0.31 * texel, false, 0},
        {"sizes adding to 1.9 or more never merge", 1.0, 0.9375, 0.0, false, 0},
        {"below 1.9", 0.9375, 0.9375, 0.1 * texel, true, 1.0},
        {"small pair keeps the sum", 0.3, 0.25, 0.1 * texel, true, 0.55},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.anim.Reset();
        f.anim.AppendDrop(At(0.5, 0.5, c.s1));
        f.anim.AppendDrop(At(0.5 + c.dist, 0.5, c.s2));
        f.anim.StepDrops();
        EXPECT_EQ(f.anim.Merged(), c.merges ? 1 : 0) << c.name;
        ASSERT_EQ(f.anim.Drops().size(), c.merges ? 1u : 2u) << c.name;
        if (c.merges) {
            // The first drop merged into the second, which keeps its place and takes the size.
            EXPECT_DOUBLE_EQ(f.anim.Drops().front().x, 0.5 + c.dist) << c.name;
            // The merged drop also shrinks in the same step, hence the SizeLoss subtracted.
            EXPECT_NEAR(f.anim.Drops().front().size, c.mergedSize - f.anim.SizeLoss(), 1e-12) << c.name;
        }
    }
}

TEST(DropAnimation, MergePartnerIsTheFirstInListOrder) {
    Fixture f;
    f.anim.Reset();
    f.anim.AppendDrop(At(0.30, 0.30, 0.5));  // far away
    f.anim.AppendDrop(At(0.5005, 0.5, 0.4));  // qualifies, earlier in the list
    f.anim.AppendDrop(At(0.5, 0.5, 0.4));  // the drop under test
    f.anim.AppendDrop(At(0.5001, 0.5, 0.4));  // closer, but later
    // A search that returned the nearest drop would give the one at 0.5001 instead.
    const Drop& d = *std::next(f.anim.Drops().begin(), 2);
    const Drop* p = f.anim.FindMergePartner(d);
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->x, 0.5005);
    EXPECT_EQ(p, ListOrderPartner(f.anim.Drops(), d, 32));
}

TEST(DropAnimation, GridSearchAgreesWithTheListOrderSearchOverARun) {
    FakeHost host{16};
    ScriptedRandom random;
    Splatch anim{host, random};
    anim.Reset();
    // The test runs 200 Splatch steps on 16 x 16 maps and checks each drop's grid search against
    // the list-order reference. The two counts guard against a run in which nothing was compared
    // or no partner ever found.
    int compared = 0, found = 0;
    for (int step = 0; step < 200; ++step) {
        anim.Step();
        for (const Drop& d : anim.Drops()) {
            Drop* grid = anim.FindMergePartner(d);
            ASSERT_EQ(grid, ListOrderPartner(anim.Drops(), d, 16)) << "step " << step;
            ++compared;
            found += grid != nullptr;
        }
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(found, 0) << "the run should contain drops about to merge";
}

TEST(DropAnimation, ShrinkingBelowTheLimitRemovesWithoutCountingAsLost) {
    Fixture f;
    f.anim.Reset();
    f.anim.AppendDrop(At(0.2, 0.2, 0.2 + 0.005));  // shrinks by 0.01 to below 0.2
    f.anim.AppendDrop(At(0.7, 0.7, 0.2 + 0.015));  // stays at 0.205
    f.anim.StepDrops();
    // The drop that shrank away counts neither as lost nor as merged.
    EXPECT_EQ(f.anim.Drops().size(), 1u);
    EXPECT_EQ(f.anim.Lost(), 0);
    EXPECT_EQ(f.anim.Merged(), 0);
    // Both were written into the maps before the shrink.
    EXPECT_EQ(f.host.maps.DropCount(0), 2);
}

TEST(DropAnimation, ATakenLayerMovesTheDropToTheNextFreeLayerInCumulativeOrder) {
    // A drop starting in layer 1 tries 2, then 0 (2 + 3), then 3 (0 + 3) modulo 4.
    struct Case {
        std::vector<int> taken;  // layers held by earlier drops at the same place
        int expectedLayer;  // -1: lost
    };
    // Each case holds one more layer at the same spot. With all four taken, the drop is lost and
    // only the holders remain.
    const Case cases[] = {
        {{1}, 2},
        {{1, 2}, 0},
        {{1, 2, 0}, 3},
        {{1, 2, 0, 3}, -1},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.anim.Reset();
        // Sizes of 0.96: no two of them ever merge.
        for (int layer : c.taken) f.anim.AppendDrop(At(0.5, 0.5, 0.96, layer));
        f.anim.AppendDrop(At(0.5, 0.5, 0.96, 1));
        f.anim.StepDrops();
        EXPECT_EQ(f.anim.Merged(), 0);
        if (c.expectedLayer < 0) {
            EXPECT_EQ(f.anim.Lost(), 1);
            EXPECT_EQ(f.anim.Drops().size(), c.taken.size());
        } else {
            EXPECT_EQ(f.anim.Lost(), 0);
            const Drop& moved = f.anim.Drops().back();
            EXPECT_EQ(moved.layer, c.expectedLayer);
            EXPECT_DOUBLE_EQ(moved.size, 0.96) << "a drop that changes layer does not shrink";
        }
    }
}

TEST(DropAnimation, CountsBelongToTheLastStepOnly) {
    FakeHost host{32};
    ScriptedRandom random;
    StillAnimation anim{host, random, 0.0};  // no shrinking: the 0.96 drops never come to merge
    anim.Reset();
    // Five 0.96 drops at one place fill all four layers, so the fifth is lost; the two 0.5 drops
    // coincide and merge.
    for (int layer : {0, 1, 2, 3, 0}) anim.AppendDrop(At(0.5, 0.5, 0.96, layer));
    anim.AppendDrop(At(0.2, 0.2, 0.5));
    anim.AppendDrop(At(0.2, 0.2, 0.5));
    anim.StepDrops();
    EXPECT_EQ(anim.Lost(), 1);
    EXPECT_EQ(anim.Merged(), 1);
    EXPECT_EQ(anim.Frame(), 1);
    EXPECT_EQ(host.uploads, 1);
    // The second step finds nothing left to lose or merge, so both counts fall back to zero. The
    // five drops in the maps are the four layer holders plus the merged drop.
    anim.StepDrops();
    EXPECT_EQ(anim.Lost(), 0);
    EXPECT_EQ(anim.Merged(), 0);
    EXPECT_EQ(anim.Frame(), 2);
    EXPECT_EQ(host.maps.TotalDrops(), 5);
}

TEST(Shower, EightByEightMapsHoldAtMostEightDrops) {
    for (int n : {8, 16, 32}) {
        FakeHost host{n};
        ScriptedRandom random;
        Shower shower{host, random};
        shower.Reset();
        // Forty attempts: on 8 x 8 maps SpawnDrop stops at eight, while larger maps end up with
        // more than eight drops.
        for (int i = 0; i < 40; ++i) shower.SpawnDrop();
        if (n == 8) {
            EXPECT_LE(shower.Drops().size(), 8u);
            EXPECT_FALSE(shower.SpawnDrop());
        } else {
            EXPECT_GT(shower.Drops().size(), 8u) << n;
        }
    }
}

TEST(Shower, DropsEnterNearTheTopEdgeAndRunTowardDecreasingV) {
    FakeHost host{32};
    ScriptedRandom random;
    Shower shower{host, random};
    shower.Reset();
    ASSERT_FALSE(shower.Drops().empty());
    EXPECT_EQ(host.wetClears, 1);
    // y lies in [0.9, 1] from the spawn, and dy is negative because every heading is within pi/12
    // of straight down.
    for (const Drop& d : shower.Drops()) {
        EXPECT_GE(d.y, 0.9);
        EXPECT_LE(d.y, 1.0);
        EXPECT_LT(d.dy, 0);
        EXPECT_EQ(d.layer, 0);
    }
}

TEST(RainFall, NoSplashDuringTheFirstSixtyOneStepsAfterAReset) {
    FakeHost host{32};
    ScriptedRandom random;
    RainFall rain{host, random};
    rain.Reset();
    // Step tests the frame before StepDrops advances it, so the first 61 steps see frames 0 to 60,
    // none of them above 60.
    for (int i = 0; i < 61; ++i) rain.Step();
    EXPECT_EQ(host.splashes, 0);
    for (int i = 0; i < 60; ++i) rain.Step();
    EXPECT_GT(host.splashes, 0);
    // The fade factor is the base's default, unlike Splatch's 0x00FFFFFF.
    EXPECT_EQ(rain.FadeFactor(), 0x00FAFAFAu);
}

TEST(RainFall, ASplashSpawnsDropsInsideItsRadiusFlyingOutward) {
    FakeHost host{32};
    // cx = 128/255, cy = 64/255, radius from r = 255: (0.06 + 0.01) * 1.5.
    ScriptedRandom random{{128, 64, 255}};
    RainFall rain{host, random};
    rain.Reset();
    rain.NewSplash();
    EXPECT_EQ(host.splashes, 1);
    EXPECT_DOUBLE_EQ(host.splashX, 128 / 255.0);
    EXPECT_DOUBLE_EQ(host.splashY, 64 / 255.0);
    EXPECT_DOUBLE_EQ(host.splashRadius, 0.07 * 1.5);
    ASSERT_FALSE(rain.Drops().empty());
    for (const Drop& d : rain.Drops()) {
        const double ox = d.x - host.splashX, oy = d.y - host.splashY;
        // Every drop starts within the radius 0.105, that is 0.07 * 1.5.
        EXPECT_LE(std::hypot(ox, oy), host.splashRadius + 1e-12);
        EXPECT_GE(ox * d.dx + oy * d.dy, -1e-15) << "drops fly away from the centre";
        EXPECT_GE(d.size, 0.7);
    }
}

TEST(Splatch, ThirtySplashesThenNoneUntilB) {
    FakeHost host{32};
    ScriptedRandom random;
    Splatch splatch{host, random};
    splatch.Reset();
    for (int i = 0; i < 61; ++i) splatch.Step();
    EXPECT_EQ(host.splashes, 0);
    // Steps 62 to 91 splash once each; the count of 30 then stops the last ten.
    for (int i = 0; i < 40; ++i) splatch.Step();
    EXPECT_EQ(host.splashes, 30);
    EXPECT_EQ(splatch.SplatCount(), 30);
    const auto dropsBefore = splatch.Drops().size();
    ASSERT_GT(dropsBefore, 0u);

    splatch.OnKey('b');
    EXPECT_EQ(splatch.SplatCount(), 0);
    EXPECT_EQ(splatch.Drops().size(), dropsBefore) << "'b' keeps the drops";
    EXPECT_GE(splatch.X0(), 0.05);
    EXPECT_LE(splatch.X0(), 0.35);
    EXPECT_GE(splatch.X1(), 0.65);
    EXPECT_LE(splatch.X1(), 0.95);
    // The frame is already past 60, so the first step after 'b' splashes at once.
    splatch.Step();
    EXPECT_EQ(host.splashes, 31);
    EXPECT_EQ(splatch.FadeFactor(), 0x00FFFFFFu);
}

TEST(Animations, OnlySplatchReactsToB) {
    FakeHost host{32};
    ScriptedRandom random;
    RainFall rain{host, random};
    Shower shower{host, random};
    rain.Reset();
    shower.Reset();
    // Counts the draws so far. OnKey on RainFall and Shower draws nothing, and so does a key other
    // than 'b' on Splatch; 'b' draws exactly the four endpoint values.
    const int drawn = random.drawn;
    rain.OnKey('b');
    shower.OnKey('b');
    EXPECT_EQ(random.drawn, drawn) << "no numbers drawn, nothing changed";
    Splatch splatch{host, random};
    splatch.OnKey('x');
    EXPECT_EQ(random.drawn, drawn);
    splatch.OnKey('b');
    EXPECT_EQ(random.drawn, drawn + 4);
}

TEST(Animations, ResetEmptiesTheListAndRestartsTheFrameCounter) {
    FakeHost host{32};
    ScriptedRandom random;
    Shower shower{host, random};
    shower.Reset();
    for (int i = 0; i < 30; ++i) shower.Step();
    EXPECT_EQ(shower.Frame(), 30);
    // Remaking the maps at size 8 brings the eight-drop spawn limit into play for the Reset that
    // follows.
    host.maps.Create(8);  // a map-size change rebuilds the maps, then resets
    shower.Reset();
    EXPECT_EQ(shower.Frame(), 0);
    EXPECT_LE(shower.Drops().size(), 8u);
    shower.Step();
    // After one step, the maps' drop counts match the drop list.
    EXPECT_EQ(host.maps.TotalDrops(), static_cast<int>(shower.Drops().size()));
}

}  // namespace
}  // namespace plink
