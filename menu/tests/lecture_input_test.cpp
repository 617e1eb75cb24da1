// The presenter's inputs to the lectures: restarting with space (the slides reset and the
// stage as it was built), holding and resuming with the left button, tab in each lecture and
// mode, space in the slide phases, paging, and inputs the lectures leave to the host.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "lecture_test_support.h"
#include "lectures/course_lecture.h"
#include "lectures/demo_lecture.h"
#include "lectures/option_lecture.h"
#include "lectures/visual_lecture.h"

namespace {

using lecture_test::stage;
using lecture_test::step_seconds;

// Each test gets its own text_stand_ins, kept for the test's whole run.
class LectureInput : public testing::Test {
protected:
    lecture_test::text_stand_ins texts;
};

// Plays the demo to 20 s, then leaves the slides as a slide show would: rate -1, mode 1 and
// excluded. The restart must then put each back, to rate 3, mode 0 and shown.
TEST_F(LectureInput, SpaceRestartsFromZeroWithTheSlidesResetAndTheStageAsBuilt) {
    stage lecture([] { return new demo_lecture; });
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(20));
    ASSERT_EQ(lecture.shown_slots(), (std::set<int>{0, 5, 6, 7, 8, 11}));
    // The slides as a slide show leaves them: stepped by hand, numbered, hidden.
    dxscene* slides = lecture->_slides;
    ASSERT_NE(slides, nullptr);
    slides->rate(-1);
    slides->_mode = 1;
    slides->exclude(1);

    // The press reports restart at once, but time only goes back to zero on the next step, hence
    // step() before current(). The key is kept as "device: value".
    EXPECT_EQ(lecture.press("key", "space"), lecture::restart);
    EXPECT_STREQ(dxscene::_key, "key: space");
    ASSERT_NO_FATAL_FAILURE(lecture.step());
    EXPECT_DOUBLE_EQ(lecture->current(), 0.0);
    EXPECT_EQ(lecture->condition(), lecture::running);
    EXPECT_EQ(lecture->_control, 1);
    EXPECT_DOUBLE_EQ(slides->current_rate(), 3.0);
    EXPECT_EQ(slides->_mode, 0);
    EXPECT_EQ(slides->exclude(-1), 0);
    // The opening hides the stories and the slides; the ripple the last phase showed is put
    // away too, as it was when the lecture was built.
    EXPECT_EQ(lecture.shown_slots(), (std::set<int>{6, 11}));
    // Slot 10 arriving at 10 s shows that the timeline plays again from zero rather than going on
    // from 20 s.
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(10));
    EXPECT_EQ(lecture.shown_slots(), (std::set<int>{6, 10, 11}));
}

// While held, the stage clock runs to 45 s, yet the mode stays opening and no slot appears.
// Resuming jumps to the clock's time, not back to 30 s: after one step current() is about 45, and
// the first story, slot 10 and text mode 1 have all come.
TEST_F(LectureInput, TheLeftButtonHoldsWhileTimeRunsOnAndResumesWhereTheTimelineIs) {
    stage lecture([] { return new demo_lecture; });
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(30));
    ASSERT_EQ(lecture.shown_slots(), (std::set<int>{1, 6, 11}));

    EXPECT_EQ(lecture.press("lbutton", "down"), lecture::held);
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(45));
    // Held in the first page's window: the stories stay, the text does not come.
    EXPECT_EQ(lecture->condition(), lecture::held);
    EXPECT_EQ(lecture->_mode, lecture::opening);
    EXPECT_EQ(lecture.shown_slots(), (std::set<int>{1, 6, 11}));

    EXPECT_EQ(lecture.press("lbutton", "down"), lecture::running);
    ASSERT_NO_FATAL_FAILURE(lecture.step());
    EXPECT_NEAR(lecture->current(), 45.0, 2 * step_seconds);
    EXPECT_EQ(lecture->_mode, lecture::first_story);
    EXPECT_EQ(lecture.shown_slots(), (std::set<int>{1, 6, 10, 11}));
    EXPECT_EQ(lecture->_text->_mode, 1);
}

// The visual lecture held at 20 s: after one step slots 5 and 6 are hidden and only slot 0 stays.
TEST_F(LectureInput, HeldInTheOpeningTheLogosHide) {
    stage lecture([] { return new visual_lecture; });
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(20));
    ASSERT_EQ(lecture.shown_slots(), (std::set<int>{0, 5, 6}));
    lecture.press("lbutton", "down");
    ASSERT_NO_FATAL_FAILURE(lecture.step());
    EXPECT_EQ(lecture.shown_slots(), std::set<int>{0});
}

// One lecture kind for the tab test. In the modes listed in toggling_modes, tab flips the slides'
// exclusion. In every other mode it either holds the lecture or leaves it alone, as
// holds_otherwise picks.
struct tab_case {
    const char* name;
    std::function<lecture*()> make;
    std::set<int> toggling_modes;  // tab shows and hides the slides
    bool holds_otherwise;          // else tab does nothing
};

// Lets a failing case print by its name.
void PrintTo(const tab_case& c, std::ostream* os) { *os << c.name; }

// Only the option lecture toggles in two modes, 4 and 5. Demo and option hold in the other modes;
// course and visual ignore tab there.
const tab_case tab_cases[] = {
    {"demo", [] { return new demo_lecture; }, {5}, true},
    {"course", [] { return new course_lecture; }, {5}, false},
    {"visual", [] { return new visual_lecture; }, {5}, false},
    {"option", [] { return new option_lecture("lecture=tavo"); }, {4, 5}, true},
};

class LectureTab : public testing::TestWithParam<tab_case> {
protected:
    lecture_test::text_stand_ins texts;
};

// Calls handle directly, so no step runs between setting a mode and reading the outcome. Each pass
// first resets the mode, the request, the slides' exclusion and the key text, so one mode's result
// cannot carry into the next. Whatever the outcome, _control ends equal to the returned value.
TEST_P(LectureTab, TogglesTheSlidesInTheSlidePhaseOrElseHoldsOrIgnores) {
    const tab_case& c = GetParam();
    lecture* l = c.make();
    ASSERT_NE(l->_slides, nullptr);
    for (int mode = lecture::opening; mode <= lecture::slide_show; ++mode) {
        SCOPED_TRACE(testing::Message() << c.name << " in mode " << mode);
        l->_mode = mode;
        l->_request = lecture::running;
        l->_slides->exclude(0);
        // Clearing the key text shows that tab is recorded in every mode, even where it is
        // ignored.
        std::strcpy(dxscene::_key, "");
        const int result = l->handle("key", "tab");
        EXPECT_STREQ(dxscene::_key, "key: tab");
        if (c.toggling_modes.contains(mode)) {
            EXPECT_EQ(result, lecture::running);
            EXPECT_EQ(l->_slides->exclude(-1), 1);
            EXPECT_EQ(l->_mode, mode);
            l->handle("key", "tab");
            EXPECT_EQ(l->_slides->exclude(-1), 0) << "a second tab shows them again";
        } else if (c.holds_otherwise) {
            EXPECT_EQ(result, lecture::held);
            EXPECT_EQ(l->_request, lecture::held);
            EXPECT_EQ(l->_mode, lecture::opening);
            EXPECT_EQ(l->_slides->exclude(-1), 0);
        } else {
            EXPECT_EQ(result, lecture::running);
            EXPECT_EQ(l->_mode, mode);
            EXPECT_EQ(l->_slides->exclude(-1), 0);
        }
        EXPECT_EQ(l->_control, result);
    }
}

INSTANTIATE_TEST_SUITE_P(Lectures, LectureTab, testing::ValuesIn(tab_cases),
                         [](const testing::TestParamInfo<tab_case>& param) { return std::string(param.param.name); });

// The course reaches slides_waiting by 119 s and is still there 40 s later with only the slides
// slot shown, so only a key moves it on. Index 3 is set first to show that space rewinds to
// picture 0 as it starts the slide show, in mode 1 with a rate of zero or less. Ten seconds later
// the index has not moved.
TEST_F(LectureInput, TheCourseWaitsInModeFourUntilSpaceStartsTheSlidesAndSpaceStepsThem) {
    stage lecture([] { return new course_lecture; });
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(119));
    EXPECT_EQ(lecture->_mode, lecture::slides_waiting);
    ASSERT_NO_FATAL_FAILURE(lecture.play_for(40));
    EXPECT_EQ(lecture->_mode, lecture::slides_waiting);
    EXPECT_EQ(lecture.shown_slots(), std::set<int>{lecture::slides_slot});
    EXPECT_EQ(lecture->_slideshow, 1);

    dxscene* slides = lecture->_slides;
    slides->index(3);
    EXPECT_EQ(lecture.press("key", "space"), lecture::running);
    EXPECT_EQ(lecture->_mode, lecture::slide_show);
    EXPECT_EQ(slides->index(-1), 0);
    EXPECT_EQ(slides->_mode, 1);
    EXPECT_LE(slides->current_rate(), 0.0);
    ASSERT_NO_FATAL_FAILURE(lecture.play_for(10));
    EXPECT_EQ(lecture->_mode, lecture::slide_show);
    EXPECT_EQ(slides->index(-1), 0) << "stepped by hand only";

    // In the slide show space steps forward, with _item following the index, and back steps back;
    // neither restarts the lecture.
    EXPECT_EQ(lecture.press("key", "space"), lecture::running);
    EXPECT_EQ(slides->index(-1), 1);
    EXPECT_EQ(lecture->_item, 1);
    EXPECT_EQ(lecture.press("key", "back"), lecture::running);
    EXPECT_EQ(slides->index(-1), 0);
    EXPECT_EQ(lecture->condition(), lecture::running) << "space in the slide phases never restarts";
}

// The demo is already in its slide show at 119 s with no key pressed; with one picture, space
// leaves _item at 0.
TEST_F(LectureInput, TheDemoStartsItsSlideShowByItselfAndSpaceStepsIt) {
    stage lecture([] { return new demo_lecture; });
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(119));
    EXPECT_EQ(lecture->_mode, lecture::slide_show);
    EXPECT_EQ(lecture.shown_slots(), (std::set<int>{4, 6, 10, 11}));
    // A single picture: stepping stays on it.
    EXPECT_EQ(lecture.press("key", "space"), lecture::running);
    EXPECT_EQ(lecture->_item, 0);
    EXPECT_EQ(lecture->_mode, lecture::slide_show);
}

// Down and up page the text by setting its mode to 1 and 0. Every other input, a null device or
// value included, returns a negative number and leaves the key text at the sentinel "before", so
// nothing is recorded for it.
TEST_F(LectureInput, ArrowsPageTheTextAndOtherInputsAreLeftToTheHost) {
    stage lecture([] { return new demo_lecture; });
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(1));
    dxscene* text = lecture->_text;
    ASSERT_NE(text, nullptr);
    text->_mode = 0;
    EXPECT_EQ(lecture.press("arrow", "down"), lecture::running);
    EXPECT_EQ(text->_mode, 1);
    EXPECT_EQ(lecture.press("arrow", "up"), lecture::running);
    EXPECT_EQ(text->_mode, 0);
    EXPECT_STREQ(dxscene::_key, "arrow: up");

    std::strcpy(dxscene::_key, "before");
    for (const auto& [device, value] : std::vector<std::pair<const char*, const char*>>{
             {"key", "escape"}, {"rbutton", "down"}, {"lbutton", "up"}, {nullptr, "space"}, {"key", nullptr}}) {
        EXPECT_LT(lecture->handle(device, value), 0) << (device ? device : "null") << " " << (value ? value : "null");
    }
    EXPECT_STREQ(dxscene::_key, "before");
    EXPECT_EQ(lecture->condition(), lecture::running);
}

}  // namespace
