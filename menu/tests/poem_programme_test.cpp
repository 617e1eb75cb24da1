// The poem presentation frame by frame, with host time moved on in fixed steps: held at
// first, the 120-second programme once started, holding, ending, and starting again.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "blocks/text_logo.h"
#include "stories/poem_presentation.h"
#include "stories_test_support.h"

namespace {

using stories_test::same_matrix;
using stories_test::shown_scene;

constexpr double step_seconds = 0.25;
constexpr int drawn_slots = 6;

class PoemProgramme : public testing::Test {
protected:
    PoemProgramme() : shown(new poem_presentation), poem(static_cast<poem_presentation*>(shown.scene)) {}

    // One fixed step of host time, then a frame.
    void step() {
        shown.drawn.host.advance(step_seconds);
        ASSERT_TRUE(shown.frame());
    }
    // Steps until the poem's timeline has reached `t`.
    void play_to(double t) {
        for (int n = 0; poem->current() < t && n < 2000; ++n) step();
        ASSERT_GE(poem->current(), t);
    }
    // Steps for `seconds` of host time.
    void play_for(double seconds) {
        for (double done = 0; done < seconds; done += step_seconds) step();
    }
    void press(const char* device, const char* value) { shown.drawn.host.input(device, value); }

    // The slots drawn now, of those the poem draws.
    std::set<int> shown_slots() const {
        std::set<int> on;
        for (int slot = 0; slot < drawn_slots; ++slot)
            if (poem->_skip[slot] == 0) on.insert(slot);
        return on;
    }
    dxscene* slot(int k) const { return poem->_scenes[k]; }

    shown_scene shown;
    poem_presentation* poem;
};

TEST_F(PoemProgramme, StartsHeldWithNothingButItsTitleAndALeftClickKeepsItHeld) {
    EXPECT_EQ(poem->_count, drawn_slots);
    EXPECT_STREQ(poem->_title, "Anabar 2004");
    EXPECT_EQ(dxscene::_handler(nullptr), poem);
    EXPECT_EQ(poem->_repeat, 1);
    EXPECT_DOUBLE_EQ(poem->_duration, 120.0);
    // Every scene of its tree is on the host's list, to be released by the host.
    EXPECT_TRUE(poem->on_host_list());
    for (const dxscene* story : poem->_scenes) {
        if (!story) continue;
        EXPECT_TRUE(story->on_host_list()) << menu_test::class_name(story);
        for (const dxscene* part : story->_scenes) EXPECT_TRUE(!part || part->on_host_list()) << menu_test::class_name(part);
    }

    play_for(20);  // past where the logo and the first page would show
    EXPECT_EQ(poem->condition(), poem_presentation::held);
    EXPECT_EQ(shown_slots(), std::set<int>{});
    EXPECT_EQ(poem->_mode, 0);

    EXPECT_EQ(shown.drawn.host.input("lbutton", "down"), poem_presentation::held);
    play_for(25);
    EXPECT_EQ(poem->condition(), poem_presentation::held);
    EXPECT_EQ(shown_slots(), std::set<int>{});
}

struct moment {
    double t;
    int mode;
    std::set<int> shown;
    int page;               // the poem's page when slot 5 is shown
    int started_slot = -1;  // a story whose timeline started when its phase began
    double started_at = 0;  // that phase's start
};

TEST_F(PoemProgramme, SpaceStartsTheProgrammeFromTheBeginning) {
    play_for(7);
    press("key", "space");
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_EQ(poem->condition(), poem_presentation::running);
    EXPECT_NEAR(poem->current(), 0.0, 1e-9);

    const std::vector<moment> programme = {
        {10, 0, {5}, 0},
        {20, 0, {0, 4}, -1},
        {30, 1, {1}, -1, 1, 26},
        {45, 1, {1, 5}, 1},
        {55, 2, {2, 5}, 2, 2, 50},
        {70, 3, {3}, -1, 3, 60},
        {85, 3, {1, 3}, -1},
        {96, 3, {0, 1, 3, 5}, 3},
        {105, 3, {0, 1}, -1},
        {112, 3, {0, 1, 5}, 4},
    };
    for (const moment& m : programme) {
        SCOPED_TRACE(m.t);
        ASSERT_NO_FATAL_FAILURE(play_to(m.t));
        EXPECT_EQ(poem->condition(), poem_presentation::running);
        EXPECT_EQ(poem->_mode, m.mode);
        EXPECT_EQ(shown_slots(), m.shown);
        if (m.shown.contains(poem_presentation::poem_slot)) {
            EXPECT_EQ(slot(poem_presentation::poem_slot)->_mode, m.page);
        }
        if (m.started_slot >= 0) {
            EXPECT_NEAR(slot(m.started_slot)->current(), m.t - m.started_at, step_seconds);
        }
    }
}

TEST_F(PoemProgramme, TheLogoSpinsHalfATurnInItsWindow) {
    press("key", "return");
    ASSERT_NO_FATAL_FAILURE(play_to(19));
    dxscene* logo = slot(poem_presentation::logo_slot);
    ASSERT_EQ(poem->_skip[poem_presentation::logo_slot], 0);
    // Its eight seconds began with the window.
    EXPECT_NEAR(logo->current(), 4.0, step_seconds);
    text_logo unturned("Anabar");
    unturned.rotation(0, 0, 1, 3.14f * static_cast<float>(logo->fraction()));
    EXPECT_TRUE(same_matrix(logo->local_transform(), unturned.local_transform()));

    ASSERT_NO_FATAL_FAILURE(play_to(26));
    EXPECT_EQ(poem->_skip[poem_presentation::logo_slot], 1);
}

TEST_F(PoemProgramme, EndsAfter118SecondsUntilSpaceStartsItAgainFromZero) {
    press("key", "space");
    ASSERT_NO_FATAL_FAILURE(play_to(119));
    EXPECT_EQ(poem->condition(), poem_presentation::ended);
    EXPECT_EQ(shown_slots(), std::set<int>{});
    EXPECT_EQ(poem->_mode, 0);

    // It stays ended, also past the end of its timeline.
    play_for(10);
    EXPECT_EQ(poem->condition(), poem_presentation::ended);
    EXPECT_EQ(shown_slots(), std::set<int>{});

    EXPECT_EQ(shown.drawn.host.input("key", "space"), poem_presentation::restart);
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_NEAR(poem->current(), 0.0, 1e-9);
    ASSERT_NO_FATAL_FAILURE(play_to(10));
    EXPECT_EQ(poem->condition(), poem_presentation::running);
    EXPECT_EQ(shown_slots(), std::set<int>{5});
    EXPECT_EQ(slot(poem_presentation::poem_slot)->_mode, 0);
}

TEST_F(PoemProgramme, HoldingHidesThePoemAndTheLogoAndKeepsTheStories) {
    press("key", "space");
    ASSERT_NO_FATAL_FAILURE(play_to(20));
    ASSERT_EQ(shown_slots(), (std::set<int>{0, 4}));

    press("lbutton", "down");
    play_for(20);  // the timeline runs on into the first story's phase
    EXPECT_EQ(poem->condition(), poem_presentation::held);
    EXPECT_EQ(shown_slots(), std::set<int>{0});
    EXPECT_EQ(poem->_mode, 0);
}

TEST_F(PoemProgramme, TabEndsItAtOnce) {
    press("key", "space");
    ASSERT_NO_FATAL_FAILURE(play_to(30));
    ASSERT_EQ(shown_slots(), std::set<int>{1});
    EXPECT_EQ(shown.drawn.host.input("key", "tab"), poem_presentation::ended);
    ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_EQ(shown_slots(), std::set<int>{});
}

}  // namespace
