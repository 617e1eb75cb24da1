// How the demo, course and visual lectures are built: their children slot by slot, where
// the logos stand, which slots are hidden at first, the common settings; and the text pages
// in the layout every presentation table keeps.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "blocks/text_logo.h"
#include "host/dxtext.h"
#include "host/image.h"
#include "lecture_test_support.h"
#include "lectures/course_lecture.h"
#include "lectures/demo_lecture.h"
#include "lectures/lecture_lines.h"
#include "lectures/visual_lecture.h"
#include "menu_test_support.h"
#include "stories_test_support.h"

namespace {

using menu_test::class_name;
using stories_test::placed;
using stories_test::same_matrix;

struct logo_slot {
    int slot;
    const char* word;
    gfx::Matrix transform;
};

struct setup_case {
    const char* name;
    std::function<lecture*()> make;
    std::vector<std::string> classes;  // slots 0 to 11, "" for empty
    std::vector<logo_slot> logos;      // _logo_a, _logo_b, _logo_c in that order
    int text_slot;
    std::set<int> shown_at_first;
    int caption_offset;
    const char* kind;
    bool backdrop;  // the spectrum behind it
    int pictures;   // in the slides
};

void PrintTo(const setup_case& c, std::ostream* os) { *os << c.name; }

gfx::Matrix turned_logo(float scale, gfx::Vec3 at, float y_turn) {
    return gfx::MatrixMultiply(
        gfx::MatrixMultiply(gfx::MatrixScaling(scale, scale, scale), gfx::MatrixRotationAxis({0, 1, 0}, y_turn)),
        gfx::MatrixTranslation(at.x, at.y, at.z));
}

const std::vector<setup_case>& setups() {
    static const std::vector<setup_case> all = {
        {"demo",
         [] { return new demo_lecture; },
         {"opening_story", "story_1", "story_2", "story_3", "slides", "ripple", "video", "text_logo", "text_logo",
          "text_logo", "dxtext", "dolphin"},
         {{7, "Virtual", turned_logo(0.4f, {-0.4f, 2.3f, -2.5f}, -0.2f)},
          {8, "Stage", placed({0.6f, 0.6f, 0.6f}, {-0.6f, 1.4f, -2.5f})},
          {9, "Tavo", placed({0.8f, 0.8f, 0.8f}, {-0.5f, 1.5f, -2.5f})}},
         10,
         {6, 11},
         40,
         "lecture",
         true,
         1},
        {"course",
         [] { return new course_lecture; },
         {"opening_story", "story_1", "story_2", "story_1", "slides", "text_logo", "dxtext", "", "", "", "", ""},
         {{5, "multimedia", placed({0.4f, 0.4f, 0.4f}, {-0.9f, 1.5f, -2.5f})}},
         6,
         {},
         50,
         "scene",
         false,
         8},
        {"visual",
         [] { return new visual_lecture; },
         {"opening_story", "story_1", "story_2", "story_3", "slides", "text_logo", "text_logo", "text_logo", "dxtext",
          "", "", ""},
         {{5, "Visual", turned_logo(0.4f, {-0.4f, 2.3f, -2.5f}, -0.2f)},
          {6, "Stage", placed({0.6f, 0.6f, 0.6f}, {-0.6f, 1.4f, -2.5f})},
          {7, "Tavo", placed({0.8f, 0.8f, 0.8f}, {-0.5f, 1.5f, -2.5f})}},
         8,
         {},
         40,
         "lecture",
         false,
         1},
    };
    return all;
}

class LectureSetup : public testing::TestWithParam<setup_case> {
protected:
    menu_test::scratch_root root;
};

// The lecture is made after the fixture's scratch root exists, so any files it opens resolve under
// that fresh data root.
TEST_P(LectureSetup, PutsItsChildrenLogosAndSettingsInPlace) {
    const setup_case& c = GetParam();
    lecture* l = c.make();

    // class_name gives "" for a null child, so the empty strings in a case's class list demand
    // empty slots; every one of the dxscene::slots slots is checked.
    for (int slot = 0; slot < dxscene::slots; ++slot) EXPECT_EQ(class_name(l->_scenes[slot]), c.classes[slot]) << slot;
    for (int slot = 0; slot < dxscene::slots; ++slot) {
        // A _skip of 0 means the slot is drawn. For the demo, slots 6 and 11 expect 0 and every
        // other slot expects 1; initial_skip must report the same starting value.
        EXPECT_EQ(l->_skip[slot], c.shown_at_first.contains(slot) ? 0 : 1) << slot;
        EXPECT_EQ(l->initial_skip(slot), l->_skip[slot]) << slot;
    }

    // Pointers to the three logo members let one loop walk them in order. Members beyond the
    // case's logo list must hold lecture::no_slot; the course names one logo, so _logo_b and
    // _logo_c are checked for no_slot.
    const int* logo_members[] = {&l->_logo_a, &l->_logo_b, &l->_logo_c};
    for (size_t k = 0; k < 3; ++k) {
        if (k >= c.logos.size()) {
            EXPECT_EQ(*logo_members[k], lecture::no_slot) << k;
            continue;
        }
        const logo_slot& want = c.logos[k];
        // ASSERT rather than EXPECT, because the next line casts whatever child sits at that slot
        // to text_logo.
        ASSERT_EQ(*logo_members[k], want.slot) << k;
        const auto* logo = static_cast<const text_logo*>(l->_scenes[want.slot]);
        EXPECT_STREQ(logo->word(), want.word);
        EXPECT_TRUE(same_matrix(logo->local_transform(), want.transform)) << want.word;
    }

    EXPECT_EQ(l->_text_slot, c.text_slot);
    // _text must be the very child object in the text slot, not a copy, and it starts on page 0.
    EXPECT_EQ(l->_text, l->_scenes[c.text_slot]);
    EXPECT_EQ(l->_text->_mode, 0);
    // The slides always sit at lecture::slides_slot, which is where each case's class list puts
    // "slides" (slot 4).
    EXPECT_EQ(l->_slides, l->_scenes[lecture::slides_slot]);
    EXPECT_EQ(static_cast<image*>(l->_slides)->picture_count(), c.pictures);
    EXPECT_EQ(l->_slides->exclude(-1), 0);

    // These are class-wide accessors rather than members of l, so they are checked right after
    // this lecture is made; the caption offset is 40 for the demo and visual lectures and 50 for
    // the course.
    EXPECT_EQ(dxscene::_cx(-1), c.caption_offset);
    EXPECT_EQ(dxscene::_cy(-1), 0);
    EXPECT_EQ(dxscene::_select(-1), 1);
    EXPECT_EQ(dxscene::_master(nullptr), l);
    EXPECT_EQ(dxscene::_handler(nullptr), l);
    EXPECT_STREQ(l->_kind, c.kind);
    EXPECT_TRUE(same_matrix(l->local_transform(), placed({0.9f, 0.9f, 0.9f})));
    EXPECT_EQ(l->_repeat, 0);
    EXPECT_DOUBLE_EQ(l->_duration, 125.0);
    EXPECT_EQ(l->_control, 1);
    // No frame has been composed yet, so the condition must still be restart.
    EXPECT_EQ(l->condition(), lecture::restart) << "the first frame starts the programme";
    EXPECT_EQ(l->_count, 12);
    // Only the demo has the backdrop. It sets _three_d to 1 and holds an object_spectrum at unit
    // scale, moved to z = 1; the others have a null background.
    EXPECT_EQ(l->_three_d, c.backdrop ? 1 : 0);
    EXPECT_EQ(class_name(l->_background), c.backdrop ? "object_spectrum" : "");
    if (c.backdrop) {
        EXPECT_TRUE(same_matrix(l->_background->local_transform(), placed({1, 1, 1}, {0, 0, 1})));
    }
    EXPECT_EQ(l->compose(nullptr, 0), 0);
}

// Naming each instance after setup_case::name gives test names ending in /demo, /course and
// /visual.
INSTANTIATE_TEST_SUITE_P(Lectures, LectureSetup, testing::ValuesIn(setups()),
                         [](const testing::TestParamInfo<setup_case>& param) { return std::string(param.param.name); });

// The video child at flag_slot holds the flag in its slot 0, scaled by (2.3, 0.9, 0.5) and moved
// to (0, -16.2, 10), the same placement the effects menu gives its wave. The ripple is moved to z
// = -4.
TEST(LectureSetupDemo, WrapsTheBannerFlagInTheHostsVideoAndMovesTheRipple) {
    menu_test::scratch_root root;
    auto* l = new demo_lecture;
    dxscene* video = l->_scenes[demo_lecture::flag_slot];
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(class_name(video->_scenes[0]), "object_flag");
    EXPECT_TRUE(same_matrix(video->_scenes[0]->local_transform(), placed({2.3f, 0.9f, 0.5f}, {0, -16.2f, 10})));
    EXPECT_TRUE(same_matrix(l->_scenes[demo_lecture::ripple_slot]->local_transform(), placed({1, 1, 1}, {0, 0, -4})));
}

// Course slides come from the course's folder, mapped under the data root.
TEST(LectureSetupCourse, TakesItsSlidesFromTheCoursesFolder) {
    menu_test::scratch_root root;
    auto* l = new course_lecture;
    // The cast to image gives access to the picture list.
    auto* slides = static_cast<image*>(l->_slides);
    ASSERT_NE(slides, nullptr);
    // Index 7 is the eighth and last of the course's 8 pictures, and its file is img08.jpg, so
    // slide files are numbered from 1.
    slides->index(7);
    const std::string last = slides->current_file();
    EXPECT_NE(last.find("present"), std::string::npos) << last;
    EXPECT_NE(last.find("imm-intro"), std::string::npos) << last;
    EXPECT_NE(last.find("img08.jpg"), std::string::npos) << last;
}

struct page_layout {
    int page;
    std::set<int> lines;
};

// Page by page, the lines a presentation table fills.
const page_layout layout[] = {
    {0, {0, 2, 4, 6, 8, 10}}, {1, {1, 3, 5, 7, 9}}, {2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {3, {0, 3, 4, 7, 8, 11}}, {4, {1, 6, 8, 9}},
};

// Both tables are checked against the layout. Pages 0 to 4 must fill exactly the listed lines, and
// pages 5 to 11 must be empty.
TEST(LectureLines, FollowThePresentationLayoutWithPageOnesPhrasesInPageTwo) {
    for (const auto& [name, table] :
         {std::pair<const char*, const text_table*>{"demo", &tavo_menu::demo_lines()},
          std::pair<const char*, const text_table*>{"course", &tavo_menu::course_lines()}}) {
        SCOPED_TRACE(name);
        for (const page_layout& p : layout) {
            std::set<int> filled;
            for (int line = 0; line < 12; ++line)
                if ((*table)[p.page][line]) filled.insert(line);
            EXPECT_EQ(filled, p.lines) << "page " << p.page;
        }
        for (int page = 5; page < 12; ++page) EXPECT_EQ(lines_on_page(*table, page), 0) << page;
        // EXPECT_EQ compares these char pointers, so page 2's odd lines must be page 1's very
        // strings, not merely equal text.
        for (const int line : {1, 3, 5, 7, 9}) EXPECT_EQ((*table)[2][line], (*table)[1][line]) << line;
        // Real lines, not placeholders: each readable and distinct from the others.
        std::set<std::string> seen;
        // Page 2's odd lines are skipped because they repeat page 1. The set compares text, and a
        // repeated line makes insert() return false in .second.
        for (const page_layout& p : layout)
            for (const int line : p.lines)
                if (!(p.page == 2 && line % 2 == 1)) {
                    EXPECT_TRUE(seen.insert((*table)[p.page][line]).second) << (*table)[p.page][line];
                }
    }
    EXPECT_NE(&tavo_menu::demo_lines(), &tavo_menu::course_lines());
}

// The demo and the visual lecture show the same pages; the course its own.
TEST(LectureLines, TheDemoAndTheVisualLectureShareTheirPages) {
    menu_test::scratch_root root;
    // The cast to dxtext exposes which table the text child reads; the tables are compared by
    // address.
    const auto table_of = [](lecture* l) { return static_cast<const dxtext*>(l->_text)->table(); };
    EXPECT_EQ(table_of(new demo_lecture), &tavo_menu::demo_lines());
    EXPECT_EQ(table_of(new visual_lecture), &tavo_menu::demo_lines());
    EXPECT_EQ(table_of(new course_lecture), &tavo_menu::course_lines());
}

}  // namespace
