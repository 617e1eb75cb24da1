// The page actions the host's simulation runs: which page comes next and how long it stays.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "host/simulation.h"
#include "text_roundup.h"
#include "text_tavo.h"
#include "text_vez.h"
#include "text_web3d.h"

namespace {

// With 20000 actions, six equally likely pages each expect about 3333 and nine about 2222, so the
// 10% and 12% bounds below are several standard deviations wide.
constexpr int trials = 20000;

// What many actions from one page did: the pages they moved to, and the waiting times the
// scene was scheduled with, per page moved to.
struct outcome {
    // How many actions ended on each page.
    std::map<int, int> pages;
    // Each action's waiting time, grouped by the page it moved to, so each group can be checked
    // against that page's own mean.
    std::map<int, std::vector<double>> delays;
};

// An empty list gives 0 rather than the NaN that 0 / 0 would give.
double mean(const std::vector<double>& values) {
    double sum = 0;
    for (const double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// The share of waiting times longer than their mean: 1/e for an exponential distribution
// (0.5 for a uniform or normal one).
double share_above_mean(const std::vector<double>& values) {
    const double m = mean(values);
    int above = 0;
    for (const double v : values) above += v > m ? 1 : 0;
    return values.empty() ? 0 : static_cast<double>(above) / static_cast<double>(values.size());
}

// Runs the scene's action `trials` times from `page` on its own simulation, tallying the page each
// action left and the delay it was scheduled with.
outcome act_from(dxscene& scene, int page, unsigned seed) {
    simulation sim(100.0);
    scene._simulation = &sim;
    scene._generator->seed(seed);  // the host's generator, which its random() draws from too
    outcome result;
    for (int i = 0; i < trials; ++i) {
        // Reset before every action, so each trial starts from `page` and not from where the
        // previous action left the scene.
        scene._mode = page;
        EXPECT_EQ(scene(), 0);
        EXPECT_EQ(sim.size(), 1u) << "the scene must be scheduled exactly once";
        result.pages[scene._mode]++;
        // The action scheduled the scene relative to the current time, so the delay is its due
        // time less now.
        result.delays[scene._mode].push_back(sim.due(&scene) - sim.now());
    }
    // The last scheduling is withdrawn and the pointer cleared before `sim` goes out of scope, so
    // the scene is left pointing at no destroyed simulation.
    sim.passivate(&scene);
    scene._simulation = nullptr;
    return result;
}

// Needs more than 500 delays, a mean within 8% of the expected one, a share above the mean within
// 0.03 of 1/e (about 0.37, well away from 0.5) and no negative delay.
void expect_exponential(const std::vector<double>& delays, double expected_mean) {
    ASSERT_GT(delays.size(), 500u);
    EXPECT_NEAR(mean(delays), expected_mean, expected_mean * 0.08);
    EXPECT_NEAR(share_above_mean(delays), std::exp(-1.0), 0.03);
    for (const double d : delays) ASSERT_GE(d, 0.0);
}

struct turning_case {
    const char* name;
    std::function<std::unique_ptr<dxscene>()> build;
};

// The two scenes whose pages turn around the address page, 5.
std::vector<turning_case> address_scenes() {
    return {{"vez", [] { return std::make_unique<text_vez>(); }}, {"web3d", [] { return std::make_unique<text_web3d>(); }}};
}

TEST(PageActions, FromTheAddressPageToAnyPageUpToItWithMeanTenElseMeanFive) {
    for (const turning_case& c : address_scenes()) {
        SCOPED_TRACE(c.name);
        const auto scene = c.build();
        const outcome o = act_from(*scene, 5, 11);
        ASSERT_EQ(o.pages.size(), 6u) << "pages 0 to 5, each of them";
        for (const auto& [page, count] : o.pages) {
            EXPECT_GE(page, 0);
            EXPECT_LE(page, 5);
            // The draw includes both ends, so each of the six pages is expected about 20000 / 6 =
            // 3333 times, within 333.
            EXPECT_NEAR(count, trials / 6, trials / 6 * 0.1) << "page " << page;
        }
        std::vector<double> elsewhere;
        // Pages 0 to 4 all wait with mean 10, so their delays are pooled into one sample.
        for (int page = 0; page < 5; ++page) elsewhere.insert(elsewhere.end(), o.delays.at(page).begin(), o.delays.at(page).end());
        expect_exponential(elsewhere, 10.0);
        // Drawing page 5 again stays on the address page and waits with its mean of 5, not 10.
        expect_exponential(o.delays.at(5), 5.0);
    }
}

TEST(PageActions, FromAnyOtherPageToTheAddressPageWithMeanFive) {
    for (const turning_case& c : address_scenes()) {
        SCOPED_TRACE(c.name);
        const auto scene = c.build();
        // Page 11 lies past the address page; any page other than 5 still goes to 5.
        for (const int page : {0, 2, 4, 11}) {
            SCOPED_TRACE(page);
            const outcome o = act_from(*scene, page, 23);
            ASSERT_EQ(o.pages.size(), 1u);
            EXPECT_EQ(o.pages.begin()->first, 5);
            expect_exponential(o.delays.at(5), 5.0);
        }
    }
}

TEST(PageActions, RoundupGoesFromAQuestionToTheAddressPage) {
    text_roundup scene;
    for (const int page : {3, 1, 9}) {
        SCOPED_TRACE(page);
        const outcome o = act_from(scene, page, 5);
        ASSERT_EQ(o.pages.size(), 1u);
        EXPECT_EQ(o.pages.begin()->first, 0);
        expect_exponential(o.delays.at(0), 5.0);
    }
}

TEST(PageActions, RoundupGoesFromTheAddressPageToEveryQuestionAndNeverToAnEmptyPage) {
    text_roundup scene;
    const outcome o = act_from(scene, 0, 8);
    // Pages 1 to 9 and never 0: each expected about 20000 / 9 = 2222 times, within 12%.
    ASSERT_EQ(o.pages.size(), 9u);
    std::vector<double> all;
    for (const auto& [page, count] : o.pages) {
        EXPECT_GE(page, 1);
        EXPECT_LE(page, 9);
        EXPECT_NEAR(count, trials / 9, trials / 9 * 0.12) << "page " << page;
        all.insert(all.end(), o.delays.at(page).begin(), o.delays.at(page).end());
    }
    expect_exponential(all, 5.0);
}

// Records the page after each action, with the simulation's time.
template <class Scene>
class watched : public Scene {
public:
    struct turn {
        double time;
        int page;
    };
    // Runs the scene's own action, then records the simulation's time and the page the action
    // left.
    int operator()() override {
        const int result = Scene::operator()();
        turns.push_back({this->_simulation->now(), this->_mode});
        return result;
    }
    std::vector<turn> turns;
};

TEST(PageActions, TheSimulationTurnsThePagesOfVezOverAMinute) {
    simulation sim;
    watched<text_vez> scene;
    scene._simulation = &sim;
    scene._generator->seed(3);
    sim.schedule(&scene, 0.0);  // as the host does when the scene starts to be shown
    sim.advance(60.0);
    ASSERT_GE(scene.turns.size(), 3u);
    EXPECT_EQ(scene.turns.front().time, 0.0);
    EXPECT_EQ(scene.turns.front().page, 5) << "the first action leaves page 0 for the address";
    for (std::size_t i = 1; i < scene.turns.size(); ++i) {
        // Only turns from a page other than 5 are checked; from 5 the next page may be 5 again.
        if (scene.turns[i - 1].page != 5) {
            EXPECT_EQ(scene.turns[i].page, 5) << "every other page is followed by the address";
        }
    }
    // After 60 s the scene still waits for its next action, due past the end of the advance.
    EXPECT_TRUE(sim.pending(&scene));
    EXPECT_EQ(sim.size(), 1u);
    EXPECT_GT(sim.due(&scene), 60.0);
}

TEST(PageActions, TheSimulationAlternatesRoundupBetweenAddressAndQuestions) {
    simulation sim;
    watched<text_roundup> scene;
    scene._simulation = &sim;
    scene._generator->seed(4);
    // Starting on a question, the first action goes to page 0, so turns alternate: even turns land
    // on 0 and odd turns on a question.
    scene._mode = 3;
    sim.schedule(&scene, 0.0);
    sim.advance(600.0);
    ASSERT_GE(scene.turns.size(), 20u);
    for (std::size_t i = 0; i < scene.turns.size(); ++i) {
        const bool address = scene.turns[i].page == 0;
        EXPECT_EQ(address, i % 2 == 0) << "turn " << i;
    }
}

TEST(PageActions, TavoNeverTurnsItsPageByItself) {
    simulation sim;
    text_tavo scene;
    scene._simulation = &sim;
    scene._mode = 2;
    sim.schedule(&scene, 0.0);
    // The single action at time 0 keeps page 2 and schedules nothing after it, so the scene is no
    // longer pending.
    EXPECT_EQ(sim.advance(600.0), 1);
    EXPECT_EQ(scene._mode, 2);
    EXPECT_FALSE(sim.pending(&scene));
}

}  // namespace
