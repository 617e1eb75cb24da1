// What the picture stories change from frame to frame: the opening story's ever-growing
// quad, the first story's swelling, and which pictures the picture show and the third story
// show, and how fast they step, at chosen points of the timeline and of their frame counters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "gfx/math.h"
#include "stories/opening_story.h"
#include "stories/picture_show.h"
#include "stories/story_1.h"
#include "stories/story_3.h"
#include "stories_test_support.h"

namespace {

using stories_test::placed;
using stories_test::same_matrix;
using stories_test::set_current;
using stories_test::shown_scene;

constexpr double near = 1e-9;

TEST(OpeningStory, SlotFourGrowsEveryFrameOfAnyOpeningStoryAndNeverShrinks) {
    // Two opening stories drawn in one frame grow the shared scale twice.
    auto* both = new dxscene;
    auto* first = new opening_story;
    auto* second = new opening_story;
    both->_count = 2;
    both->_scenes[0] = first;
    both->_scenes[1] = second;
    shown_scene shown(both);

    opening_story::growing_scale() = 1.0f;
    ASSERT_TRUE(shown.frame());
    const float g = opening_story::growth;
    EXPECT_NEAR(opening_story::growing_scale(), 1.0f + 2 * g, 1e-6f);
    EXPECT_TRUE(same_matrix(first->_scenes[4]->local_transform(), placed({1 + g, 1 + g, 1 + g}, {-3, 0, 3})));
    EXPECT_TRUE(same_matrix(second->_scenes[4]->local_transform(), placed({1 + 2 * g, 1 + 2 * g, 1 + 2 * g}, {-3, 0, 3})));

    // A new story does not start again from 1, and host time does not matter, only frames.
    auto* later = new opening_story;
    shown.drawn.host.show(later);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(shown.frame());
    const float s = 1.0f + 5 * g;
    EXPECT_NEAR(opening_story::growing_scale(), s, 1e-5f);
    EXPECT_TRUE(same_matrix(later->_scenes[4]->local_transform(), placed({s, s, s}, {-3, 0, 3})));
}

TEST(Story1, SwellsWithItsFractionAndStandsInFrontOfTheView) {
    struct swell_case {
        double seconds;  // on the story's ten-second timeline
        double x;        // the fraction the story is sized by
    };
    const swell_case cases[] = {{0, 0}, {2.5, 0.25}, {5, 0.5}, {10, 1}, {15, 1}};
    auto* story = new story_1;
    shown_scene shown(story);
    for (const swell_case& c : cases) {
        SCOPED_TRACE(c.seconds);
        set_current(*story, c.seconds);
        ASSERT_TRUE(shown.frame());
        const auto x = static_cast<float>(c.x);
        EXPECT_TRUE(same_matrix(story->local_transform(),
                                placed({1.2f * x + 0.2f, 1.5f * x + 0.2f, x + 0.2f}, {0, 0.5f, -1.2f})));
    }
}

// Slots of the picture stories.
constexpr int live = 2, left = 4, right = 5, middle = 6;

struct picture_show_case {
    double a;                // fraction of the 20-second timeline
    std::uint64_t counter;   // the frame counter before the frame
    int divisor;             // the divisor before the frame
    int middle_skip_before;  // slot 6's hidden flag before the frame
    // After the frame:
    double left_rate, right_rate, middle_rate;
    int live_skip, middle_skip;
    int divisor_after;
};

// Beats (counter a multiple of the divisor) show the live picture; other frames show the
// "life" pictures in the middle of the timeline and step them faster; from half-way on
// every other frame is a beat.
const picture_show_case picture_show_cases[] = {
    // a    counter div before  left  right middle live middle div
    {0.25, 3, 3, 0, 0.6, 1.6, 0.1, 0, 1, 3},
    {0.25, 4, 3, 0, 0.6, 1.6, 0.2, 1, 1, 3},  // too early for "life"
    {0.4, 4, 3, 1, 0.9, 1.3, 0.2, 1, 0, 3},
    {0.5, 7, 3, 1, 1.1, 1.1, 0.2, 1, 0, 3},   // half-way is not past half-way
    {0.6, 4, 3, 1, 0.9, 1.3, 0.2, 1, 0, 2},
    {0.6, 6, 3, 0, 0.9, 1.3, 0.1, 0, 1, 3},
    {0.75, 7, 2, 1, 0.6, 1.6, 0.2, 1, 0, 2},
    {0.9, 5, 2, 1, 0.3, 1.9, 0.2, 1, 1, 2},   // too late: slot 6 stays as it was
    {0.9, 5, 2, 0, 0.3, 1.9, 0.2, 1, 0, 2},
};

class PictureShowFrame : public testing::TestWithParam<picture_show_case> {};

void PrintTo(const picture_show_case& c, std::ostream* os) {
    *os << "a " << c.a << ", frame " << c.counter << " of " << c.divisor;
}

TEST_P(PictureShowFrame, PicturesAndRates) {
    const picture_show_case& c = GetParam();
    auto* show = new picture_show;
    shown_scene shown(show);
    set_current(*show, c.a * show->_duration);
    picture_show::rhythm() = {c.counter, c.divisor};
    show->_skip[middle] = c.middle_skip_before;
    show->_skip[live] = 1 - c.live_skip;

    ASSERT_TRUE(shown.frame());
    EXPECT_NEAR(show->_scenes[left]->current_rate(), c.left_rate, near);
    EXPECT_NEAR(show->_scenes[right]->current_rate(), c.right_rate, near);
    EXPECT_NEAR(show->_scenes[middle]->current_rate(), c.middle_rate, near);
    EXPECT_EQ(show->_skip[live], c.live_skip);
    EXPECT_EQ(show->_skip[middle], c.middle_skip);
    EXPECT_EQ(picture_show::rhythm().divisor, c.divisor_after);
    EXPECT_EQ(picture_show::rhythm().counter, c.counter + 1);
    // The side pictures are never hidden by the show.
    EXPECT_EQ(show->_skip[left], 0);
    EXPECT_EQ(show->_skip[right], 0);
}

// "a25_frame3_of3_middle_shown": fraction, counter, divisor, slot 6 before the frame.
INSTANTIATE_TEST_SUITE_P(Cases, PictureShowFrame, testing::ValuesIn(picture_show_cases),
                         [](const testing::TestParamInfo<picture_show_case>& param) {
                             const picture_show_case& c = param.param;
                             return "a" + std::to_string(std::lround(c.a * 100)) + "_frame" + std::to_string(c.counter) +
                                    "_of" + std::to_string(c.divisor) + (c.middle_skip_before ? "_middle_hidden" : "_middle_shown");
                         });

struct story_3_case {
    double a;
    std::uint64_t counter;
    int divisor;
    // After the frame:
    double left_rate, right_rate, middle_rate;
    bool pictures_shown;  // slots 4, 5 and 6 (slot 2 is always hidden)
    int divisor_after;
};

// Beats hide every picture; other frames show the three pictures.
const story_3_case story_3_cases[] = {
    // a   counter div  left right middle shown  div
    {0.25, 0, 3, 0.6, 1.6, 0.1, false, 3},
    {0.25, 1, 3, 0.6, 1.6, 0.2, true, 3},
    {0.5, 1, 3, 1.1, 1.1, 0.2, true, 3},
    {0.6, 2, 3, 0.9, 1.3, 0.2, true, 2},
    {0.6, 4, 2, 0.9, 1.3, 0.1, false, 2},
    {0.95, 9, 2, 0.2, 2.0, 0.2, true, 2},
};

class Story3Frame : public testing::TestWithParam<story_3_case> {};

void PrintTo(const story_3_case& c, std::ostream* os) { *os << "a " << c.a << ", frame " << c.counter << " of " << c.divisor; }

TEST_P(Story3Frame, PicturesAndRates) {
    const story_3_case& c = GetParam();
    auto* story = new story_3;
    shown_scene shown(story);
    set_current(*story, c.a * story->_duration);
    story_3::rhythm() = {c.counter, c.divisor};
    // Every flag the frame sets starts the other way.
    const int shown_flag = c.pictures_shown ? 0 : 1;
    for (const int slot : {left, right, middle}) story->_skip[slot] = 1 - shown_flag;
    story->_skip[live] = 0;

    ASSERT_TRUE(shown.frame());
    EXPECT_NEAR(story->_scenes[left]->current_rate(), c.left_rate, near);
    EXPECT_NEAR(story->_scenes[right]->current_rate(), c.right_rate, near);
    EXPECT_NEAR(story->_scenes[middle]->current_rate(), c.middle_rate, near);
    for (const int slot : {left, right, middle}) EXPECT_EQ(story->_skip[slot], shown_flag) << slot;
    EXPECT_EQ(story->_skip[live], 1);
    EXPECT_EQ(story_3::rhythm().divisor, c.divisor_after);
    EXPECT_EQ(story_3::rhythm().counter, c.counter + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Story3Frame, testing::ValuesIn(story_3_cases),
                         [](const testing::TestParamInfo<story_3_case>& param) {
                             const story_3_case& c = param.param;
                             return "a" + std::to_string(std::lround(c.a * 100)) + "_frame" + std::to_string(c.counter) +
                                    "_of" + std::to_string(c.divisor);
                         });

// The two picture stories count their frames apart, and a frame counts once per story.
TEST(PictureStories, EachClassKeepsItsOwnCounter) {
    auto* both = new dxscene;
    both->_count = 3;
    both->_scenes[0] = new story_3;
    both->_scenes[1] = new picture_show;
    both->_scenes[2] = new picture_show;
    shown_scene shown(both);
    story_3::rhythm() = {10, 3};
    picture_show::rhythm() = {20, 3};
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(shown.frame());
    EXPECT_EQ(story_3::rhythm().counter, 14u);
    EXPECT_EQ(picture_show::rhythm().counter, 28u);
}

}  // namespace
