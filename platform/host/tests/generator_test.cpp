// The host's random source: seedable, exponential delays with the mean asked for.
#include <gtest/gtest.h>

#include <set>

#include "host/generator.h"

namespace {

TEST(Generator, ExponentialDelaysHaveTheMeanAskedFor) {
    for (const double mean : {5.0, 10.0}) {
        // A fresh generator with the same seed for each mean keeps every run of this test drawing
        // the same numbers.
        generator g(2004);
        constexpr int draws = 20000;
        double sum = 0, below_mean = 0;
        for (int i = 0; i < draws; ++i) {
            const double d = g.exponential(mean);
            ASSERT_GE(d, 0.0);
            sum += d;
            if (d < mean) ++below_mean;
        }
        // The average may stray by 5 % of the mean: for a mean of 10 it must lie between 9.5 and
        // 10.5.
        EXPECT_NEAR(sum / draws, mean, 0.05 * mean);
        // An exponential law puts 1 - 1/e (63 %) of its draws below the mean.
        EXPECT_NEAR(below_mean / draws, 0.632, 0.02);
    }
}

TEST(Generator, TheSameSeedGivesTheSameSequence) {
    generator a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 20; ++i) {
        const double x = a.exponential(5), y = b.exponential(5), z = c.exponential(5);
        EXPECT_EQ(x, y);
        differs = differs || x != z;
    }
    // Seeds 7 and 8 must give at least one different draw among the first twenty.
    EXPECT_TRUE(differs);
    // Reseeding restarts the sequence, so after twenty draws `a` matches a generator that was just
    // made with seed 7.
    a.seed(7);
    generator fresh(7);
    EXPECT_EQ(a.exponential(5), fresh.exponential(5));
}

TEST(Generator, WholeNumbersCoverBothEnds) {
    generator g(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = g.integer(0, 5);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(g.integer(3, 3), 3);
    // Bounds given the wrong way round are accepted, and the result still lies between them.
    const int swapped = g.integer(10, 1);
    EXPECT_GE(swapped, 1);
    EXPECT_LE(swapped, 10);
    // A zero or negative mean gives a delay of zero, never a negative one.
    EXPECT_EQ(g.exponential(0), 0.0);
    EXPECT_EQ(g.exponential(-1), 0.0);
}

}  // namespace
