// The lectures' 125-second programme, frame by frame on the host's clock: which slots are
// drawn, which text page is up and which phase plays at ten moments, for each lecture
// class; the captions' colours; the closing logo's spin, started once per process; and a
// lecture opened late in a session.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "gfx/math.h"
#include "lecture_test_support.h"
#include "lectures/course_lecture.h"
#include "lectures/demo_lecture.h"
#include "lectures/option_lecture.h"
#include "lectures/visual_lecture.h"
#include "stories_test_support.h"

namespace {

using lecture_test::stage;
using lecture_test::step_seconds;

struct moment {
    double t;
    int mode;
    std::set<int> shown;
    std::optional<int> page;  // the text's page, when its slot is shown
};

struct programme_case {
    const char* name;
    std::function<lecture*()> make;
    std::vector<moment> moments;
};

void PrintTo(const programme_case& c, std::ostream* os) { *os << c.name; }

// Worked out from the programme: the logos (demo 7 to 9, visual 5 to 7, course 5), the text
// (demo and option 10, course 6, visual 8), the stories 0 to 3 and the slides 4 by phase.
const std::vector<programme_case>& programmes() {
    static const std::vector<programme_case> all = {
        {"demo",
         [] { return new demo_lecture; },
         {
             {2, 0, {6, 11}, {}},
             {10, 0, {6, 10, 11}, 0},
             {20, 0, {0, 5, 6, 7, 8, 11}, {}},
             {30, 1, {1, 6, 11}, {}},
             {55, 2, {2, 6, 10, 11}, 0},  // page 2 is turned back to 0 by the phase
             {70, 3, {2, 3, 4, 6, 11}, {}},
             {88, 3, {1, 2, 3, 6, 11}, {}},
             {100, 3, {0, 1, 2, 6, 11}, {}},
             {110, 3, {0, 1, 2, 6, 9, 11}, {}},
             {120, 5, {4, 6, 10, 11}, 4},
         }},
        {"course",
         [] { return new course_lecture; },
         {
             {2, 0, {}, {}},
             {10, 0, {6}, 0},
             {20, 0, {0, 5}, {}},
             {30, 1, {1}, {}},
             {55, 2, {2, 6}, 2},
             {70, 3, {2, 4}, {}},
             {88, 3, {1, 2, 4}, {}},
             {100, 3, {0, 1, 2}, {}},
             {110, 3, {0, 1, 2, 6}, 4},
             {120, 4, {4}, {}},
         }},
        {"visual",
         [] { return new visual_lecture; },
         {
             {2, 0, {}, {}},
             {10, 0, {8}, 0},
             {20, 0, {0, 5, 6}, {}},
             {30, 1, {1}, {}},
             {55, 2, {2, 8}, 2},
             {70, 3, {2, 3, 4}, {}},
             {88, 3, {1, 2, 3}, {}},
             {100, 3, {0, 1, 2}, {}},
             {110, 3, {0, 1, 2, 7}, {}},
             {120, 5, {4, 8}, 4},
         }},
        {"option",
         [] { return new option_lecture("lecture=tavo"); },
         {
             {2, 0, {6, 11}, {}},
             {10, 0, {6, 10, 11}, 0},
             {20, 0, {0, 5, 6, 7, 8, 11}, {}},
             {30, 1, {1, 6, 11}, {}},
             {55, 2, {2, 6, 10, 11}, 2},
             {70, 3, {2, 3, 4, 6, 11}, {}},
             {88, 3, {1, 2, 3, 6, 11}, {}},
             {100, 3, {0, 1, 2, 6, 11}, {}},
             {110, 3, {0, 1, 2, 6, 9, 11}, {}},
             {120, 4, {4, 6, 10, 11}, 4},
         }},
    };
    return all;
}

class LectureProgramme : public testing::TestWithParam<programme_case> {
protected:
    lecture_test::text_stand_ins texts;
};

TEST_P(LectureProgramme, ShowsTheSlotsAndPagesOfEachPhase) {
    const programme_case& c = GetParam();
    stage lecture(c.make);
    for (const moment& m : c.moments) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << m.t << " s");
        ASSERT_NO_FATAL_FAILURE(lecture.play_to(m.t));
        EXPECT_EQ(lecture->condition(), lecture::running);
        EXPECT_EQ(lecture->_mode, m.mode);
        EXPECT_EQ(lecture.shown_slots(), m.shown);
        if (m.page) {
            ASSERT_NE(lecture->_text, nullptr);
            EXPECT_EQ(lecture->_text, lecture->_scenes[lecture->_text_slot]);
            EXPECT_EQ(lecture->_text->_mode, *m.page);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lectures, LectureProgramme, testing::ValuesIn(programmes()),
                         [](const testing::TestParamInfo<programme_case>& param) {
                             return std::string(param.param.name);
                         });

// The opening logos spin half a turn over eight seconds from 15 s; the still one keeps the
// turn it was built with.
TEST(LectureLogos, TheSpinningLogoTurnsByItsFractionInItsWindow) {
    lecture_test::text_stand_ins texts;
    stage lecture([] { return new demo_lecture; });
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(19));
    dxscene* spinning = lecture->_scenes[lecture->_logo_b];
    EXPECT_NEAR(spinning->current(), 4.0, step_seconds);
    const gfx::Matrix expected = gfx::MatrixMultiply(
        gfx::MatrixMultiply(gfx::MatrixScaling(0.6f, 0.6f, 0.6f),
                            gfx::MatrixRotationAxis({0, 0, 1}, 3.14f * static_cast<float>(spinning->fraction()))),
        gfx::MatrixTranslation(-0.6f, 1.4f, -2.5f));
    EXPECT_TRUE(stories_test::same_matrix(spinning->local_transform(), expected));
    const gfx::Matrix still = gfx::MatrixMultiply(
        gfx::MatrixMultiply(gfx::MatrixScaling(0.4f, 0.4f, 0.4f), gfx::MatrixRotationAxis({0, 1, 0}, -0.2f)),
        gfx::MatrixTranslation(-0.4f, 2.3f, -2.5f));
    EXPECT_TRUE(stories_test::same_matrix(lecture->_scenes[lecture->_logo_a]->local_transform(), still));
}

struct colour {
    int a, r, g, b;
};
struct caption_case {
    const char* name;
    std::function<lecture*()> make;
    double t;
    colour last_drawn;  // the colour of the frame's last caption
};

void PrintTo(const caption_case& c, std::ostream* os) { *os << c.name << " at " << c.t; }

// The colours, worked out from the captions' ramps (components truncated).
const caption_case caption_cases[] = {
    // Only the title, fading by 20 a second from 255.
    {"option_title", [] { return new option_lecture("lecture=tavo"); }, 2, {215, 133, 197, 235}},
    // The subtitle alone: its red grows from 133 by 120 over 25 s.
    {"demo_sub", [] { return new demo_lecture; }, 17.5, {250, 145, 197, 235}},
    // Then the small title over it: alpha falls from 255 by 200 over 20 s.
    {"demo_title", [] { return new demo_lecture; }, 30, {155, 255, 80, 80}},
    {"course_sub", [] { return new course_lecture; }, 17.5, {24, 141, 197, 235}},
    {"course_title", [] { return new course_lecture; }, 30, {110, 133, 197, 235}},
    // The authors' line (VEZ only) brightens from (100, 133, 197, 235) to white at 30 s.
    {"vez_authors", [] { return new option_lecture("lecture=vez"); }, 25, {150, 133, 197, 240}},
    {"vez_authors_white", [] { return new option_lecture("lecture=vez"); }, 35, {255, 255, 255, 255}},
};

class LectureCaptions : public testing::TestWithParam<caption_case> {
protected:
    lecture_test::text_stand_ins texts;
};

TEST_P(LectureCaptions, KeepTheColourOfTheLastCaptionDrawn) {
    const caption_case& c = GetParam();
    stage lecture(c.make);
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(c.t));
    EXPECT_EQ(lecture->_alpha, c.last_drawn.a);
    EXPECT_EQ(lecture->_red, c.last_drawn.r);
    EXPECT_EQ(lecture->_green, c.last_drawn.g);
    EXPECT_EQ(lecture->_blue, c.last_drawn.b);
}

INSTANTIATE_TEST_SUITE_P(Lectures, LectureCaptions, testing::ValuesIn(caption_cases),
                         [](const testing::TestParamInfo<caption_case>& param) {
                             return std::string(param.param.name);
                         });

// The closing logo's eight-second spin starts on the first frame of [106,115) in the
// process; later lectures of the class, and later runs, show it at rest.
TEST(LectureClosingLogo, SpinsOncePerProcessAndClass) {
    lecture_test::text_stand_ins texts;
    const int frames_before = demo_lecture::closing_spins();
    const int visual_frames_before = visual_lecture::closing_spins();

    stage lecture([] { return new demo_lecture; });
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(108));
    dxscene* first_logo = lecture->_scenes[lecture->_logo_c];
    ASSERT_EQ(lecture->_skip[lecture->_logo_c], 0);
    EXPECT_GT(demo_lecture::closing_spins(), frames_before);
    if (frames_before == 0) {
        // This process's first closing: the spin started at 106 s.
        EXPECT_NEAR(first_logo->current(), 2.0, step_seconds);
    } else {
        EXPECT_GT(first_logo->current(), 100.0);
    }
    EXPECT_EQ(visual_lecture::closing_spins(), visual_frames_before) << "each class counts its own";

    // A second demo lecture, built now and played to the same moment.
    lecture.show(new demo_lecture);
    dxscene* second_logo = lecture->_scenes[lecture->_logo_c];
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(108));
    ASSERT_EQ(lecture->_skip[lecture->_logo_c], 0);
    // Never started: its timeline runs from when it was built, long over, so it lies
    // still at half a turn.
    EXPECT_GT(second_logo->current(), 100.0);
    EXPECT_DOUBLE_EQ(second_logo->fraction(), 1.0);
}

// Opened from a menu long after the host started, a lecture plays its own programme: the
// slides wait at its own 118 s, and the closing steps of the slide show follow its own time.
TEST(LectureOpenedLate, PlaysItsClosingPhaseOnItsOwnTime) {
    lecture_test::text_stand_ins texts;
    option_lecture* vez = nullptr;
    stage lecture([&vez] { return vez = new option_lecture("lecture=vez"); });
    lecture.host().show(nullptr);
    lecture.host().advance(300);
    lecture.host().show(vez);

    ASSERT_NO_FATAL_FAILURE(lecture.play_to(117));
    EXPECT_EQ(lecture->_mode, lecture::third_story);
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(119));
    EXPECT_EQ(lecture->_mode, lecture::slides_waiting);
    EXPECT_GT(dxscene::dxtime(), 400.0);

    EXPECT_EQ(lecture.press("key", "space"), lecture::running);
    ASSERT_NO_FATAL_FAILURE(lecture.step());
    EXPECT_EQ(lecture->_mode, lecture::slide_show);
    // At its own 120 s nothing of the end has happened yet: the flag and the backdrop stay.
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(120));
    EXPECT_EQ(lecture->_skip[option_lecture::flag_slot], 0);
    EXPECT_EQ(lecture->_background, vez->bulb());
    EXPECT_EQ(vez->_scenes[lecture::opening_slot], vez->bulb());
    // The flag leaves after its own 125 s, the backdrop after 150 s, the bulb after 160 s.
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(126));
    EXPECT_EQ(lecture->_skip[option_lecture::flag_slot], 1);
    EXPECT_EQ(lecture->_background, vez->bulb());
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(151));
    EXPECT_EQ(lecture->_background, nullptr);
    EXPECT_EQ(lecture->_skip[lecture::opening_slot], 0);
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(161));
    EXPECT_EQ(lecture->_skip[lecture::opening_slot], 1);
}

}  // namespace
