// The scene timeline at chosen host times.
#include <gtest/gtest.h>

#include "host/dxscene.h"
#include "host/presenter.h"
#include "probe_scene.h"

namespace {

// Each test gets its own presenter, and advancing it is what moves dxscene::now(), dxtime() and
// delta() here.
struct Timeline : ::testing::Test {
    host::presenter presenter;  // host time starts at 0
};

TEST_F(Timeline, CurrentCountsFromTheLastIntervalAndRepeatsWhenAsked) {
    probe_scene lecture;
    lecture._repeat = 0;
    presenter.advance(3.0);
    // The interval starts at host time 3 and lasts 125 s. After 20.5 s more, now() is 23.5 and
    // current() is 23.5 - 3 = 20.5.
    lecture.interval(dxscene::now(), 125);
    EXPECT_DOUBLE_EQ(lecture._duration, 125);
    presenter.advance(20.5);
    EXPECT_DOUBLE_EQ(dxscene::now(), 23.5);
    EXPECT_DOUBLE_EQ(lecture.current(), 20.5);
    presenter.advance(200);
    EXPECT_DOUBLE_EQ(lecture.current(), 220.5);  // without repeat it runs on
    // At 220.5 s into a 125 s scene, fraction() stays at 1.0 rather than going above it.
    EXPECT_DOUBLE_EQ(lecture.fraction(), 1.0);

    probe_scene story;
    story._repeat = 1;
    // The story starts at 223.5 and lasts 20 s. After 45 s a repeating scene is 45 - 2 * 20 = 5 s
    // in, so its fraction is 5 / 20 = 0.25.
    story.interval(dxscene::now(), 20);
    presenter.advance(45);
    EXPECT_NEAR(story.current(), 5.0, 1e-9);
    EXPECT_NEAR(story.fraction(), 0.25, 1e-9);
}

TEST_F(Timeline, WindowsAreHalfOpen) {
    probe_scene scene;
    scene._repeat = 0;
    scene.interval(0, 125);
    struct window_case {
        double t;
        int in_opening;  // [0, 15)
        int in_story;    // [26, 50)
    };
    // Each window holds its start and not its end: 14.999 is inside [0, 15) and 15 is not, and
    // 49.9 is inside [26, 50) and 50 is not.
    const window_case cases[] = {{0, 1, 0}, {14.999, 1, 0}, {15, 0, 0}, {26, 0, 1}, {49.9, 0, 1}, {50, 0, 0}};
    double at = 0;
    for (const auto& c : cases) {
        // advance() adds to host time, so each step is the gap from the previous case and the
        // cases must stay in rising order.
        presenter.advance(c.t - at);
        at = c.t;
        EXPECT_EQ(scene.inbetween(0, 15), c.in_opening) << c.t;
        EXPECT_EQ(scene.in(26, 50), c.in_story) << c.t;
    }
}

TEST_F(Timeline, InReadsItsWindowFromAnOption) {
    probe_scene lecture;
    lecture._repeat = 0;
    lecture.opt("phase(0)", "<0.15>");
    lecture.opt("phase(1)", "<1.5,2.5>");
    lecture.opt("broken", "0.15");
    lecture.interval(0, 125);
    presenter.advance(2.0);
    // At 2 s both option windows hold the time. An option without angle brackets, or one never
    // set, reads as 0.
    EXPECT_EQ(lecture.in("phase(0)"), 1);
    EXPECT_EQ(lecture.in("phase(1)"), 1);
    EXPECT_EQ(lecture.in("broken"), 0);
    EXPECT_EQ(lecture.in("missing"), 0);
    presenter.advance(13.0);
    EXPECT_EQ(lecture.in("phase(0)"), 0);  // 15 s is past the window
    EXPECT_EQ(lecture.in("phase(1)"), 0);
}

TEST_F(Timeline, FractionEndConditionAndHostTime) {
    probe_scene logo;
    logo._repeat = 0;
    logo.end(8);
    // end(8) leaves _duration at 8, which the interval reuses, so 2 s in gives 2 / 8 = 0.25.
    logo.interval(dxscene::now(), logo._duration);
    presenter.advance(2.0);
    EXPECT_NEAR(logo.fraction(), 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(dxscene::dxtime(), 2.0);
    // delta() is the size of the last advance step alone: 2.0 here, then 0.04.
    EXPECT_DOUBLE_EQ(dxscene::delta(), 2.0);
    presenter.advance(0.04);
    EXPECT_DOUBLE_EQ(dxscene::delta(), 0.04);
    logo._duration = 0;
    EXPECT_EQ(logo.fraction(), 0.0);
    logo._request = 2;
    EXPECT_EQ(logo.condition(), 2);
}

TEST_F(Timeline, EventIsPositiveOnceAfterTheScenesActionRan) {
    probe_scene scene;
    EXPECT_EQ(scene.event(), 0);
    scene._simulation->schedule(&scene, 1.0);
    presenter.advance(0.5);
    EXPECT_EQ(scene.event(), 0);
    presenter.advance(0.5);
    EXPECT_EQ(scene.actions, 1);
    // event() is positive only on the first read after the action ran; the next read gives 0
    // again.
    EXPECT_GT(scene.event(), 0);
    EXPECT_EQ(scene.event(), 0);
}

TEST_F(Timeline, StaticsReadWithMinusOneAndSetOtherwise) {
    // An argument of -1 reads the static, and any other value sets it and returns it, so
    // _project(2) and then _project(-1) both give 2.
    EXPECT_EQ(dxscene::_project(2), 2);
    EXPECT_EQ(dxscene::_project(-1), 2);
    EXPECT_EQ(dxscene::_backdrop(-1), 1);  // the host draws its backdrop unless told
    EXPECT_EQ(dxscene::_backdrop(0), 0);
    // These statics outlive the test, so _backdrop goes back to the 1 read above.
    dxscene::_backdrop(1);
    dxscene::_project(0);
    EXPECT_STREQ(dxscene::_drive(nullptr), "d:");
    ASSERT_NE(dxscene::_main(nullptr), nullptr);
    ASSERT_NE(dxscene::_main(nullptr)->_background, nullptr);  // presentations turn its slots on
    dxscene::_main(nullptr)->_background->_skip[10] = 0;
    probe_scene any;
    ASSERT_NE(any._aux, nullptr);
    any._aux->_skip[10] = 0;
    for (int i = 0; i < 50; ++i) {
        const int page = dxscene::random(1, 10);
        EXPECT_GE(page, 1);
        EXPECT_LE(page, 10);
    }
}

}  // namespace
