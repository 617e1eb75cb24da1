// The menus the entry builds: each class's settings, entries and children, reached from the
// registered prototypes as the host reaches them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "gfx/math.h"
#include "host/menu.h"
#include "load_menu.h"
#include "menu_test_support.h"

namespace {

using menu_test::class_name;
using menu_test::reach;
using menu_test::reach_menu;

// The expected state of one menu, reached by following the listed child slots from a registered
// prototype. lines, selection and menu_flag are compared with _lines, _selection and _menu_flag.
struct menu_case {
    const char* registered;
    std::vector<int> path;  // child slots from the registered menu
    const char* class_name;
    const char* title;
    int lines;
    int selection;
    int menu_flag;
    std::map<int, const char*> labels;    // row 1, by column; every other cell is null
    std::map<int, const char*> children;  // child class by slot; every other slot is null
};

// The list is built once; its order matters to InstancesOfAClassShareItsTable, which matches menus
// by position. Example: menu/tavo > 3 > 7 > 2 is select_media, with 4 lines, selection 2 and flag
// 0, and its slot 1 holds a demo lecture that has no label in column 1.
const std::vector<menu_case>& menus() {
    static const std::vector<menu_case> all = {
        {"menu/tavo", {}, "menu_tavo", "Tavo 2004", 9, 2, 1,
         {{1, "..."}, {2, "promotion"}, {3, "tutorial"}, {4, "..."}},
         {{1, "poem_presentation"}, {2, "option_lecture"}, {3, "menu_tutorial"}, {4, "visual_lecture"}, {11, "dolphin"}}},
        {"menu/tavo", {3}, "menu_tutorial", "tutorial", 9, 2, 1,
         {{1, "..."}, {2, "objects"}, {3, "models"}, {4, "scenes"}, {5, "effects"}, {7, "media"}},
         {{2, "menu_objects"}, {3, "menu_models"}, {4, "menu_scenes"}, {5, "menu_effects"}, {7, "menu_aux"}, {11, "dolphin"}}},
        {"menu/tavo", {3, 2}, "menu_objects", "objects", 9, 1, 1,
         {{1, "..."}, {2, "image"}, {3, "cylinder"}, {4, "powerpoint"}},
         {}},
        {"menu/tavo", {3, 3}, "menu_models", "models", 9, 1, 1, {{1, "..."}}, {}},
        {"menu/tavo", {3, 4}, "menu_scenes", "scenes", 9, 1, 1, {{1, "1"}, {2, "2"}, {3, "3"}},
         {{1, "story_1"}, {2, "story_2"}, {3, "story_3"}}},
        {"menu/tavo", {3, 5}, "menu_effects", "effects", 9, 1, 1,
         {{1, "..."}, {2, "shader"}, {3, "dolphin"}, {4, "water"}, {5, "spectrum"}, {6, "wave"}},
         {{1, "demo_lecture"}, {2, "ripple"}, {3, "dolphin"}, {4, "water"}, {5, "object_spectrum"}, {6, "object_flag"}}},
        {"menu/tavo", {3, 7}, "menu_aux", "media", 9, 2, 1, {{1, "..."}, {2, "I/O"}}, {{2, "select_media"}}},
        // Slot 1: a demo lecture behind an entry without a label.
        {"menu/tavo", {3, 7, 2}, "select_media", "I/O", 4, 2, 0, {{2, "vision"}}, {{1, "demo_lecture"}, {2, "video"}}},
        {"menu/media", {}, "menu_media", "multimedia", 8, 1, 0,
         {{1, "introduction"}, {3, "digital convergence"}, {4, "codecs and standards"}, {5, "information retrieval"},
          {7, "intelligent multimedia"}},
         {{1, "course_lecture"}}},
        {"menu/present", {}, "menu_present", "presentations", 2, 1, 0, {{1, "VEZ Perspectives 2004"}},
         {{1, "option_lecture"}}},
        // Children: the registered names it looks up, see menu_dots_test.cpp.
        {"menu/dots", {}, "menu_dots", "Test dots", 5, 2, 1, {{2, "..."}},
         {{1, "demo_lecture"}, {4, "object_flag"}, {10, "dolphin"}}},
    };
    return all;
}

// The case {"menu/tavo", {3, 7, 2}, "select_media"} reads "menu/tavo > 3 > 7 > 2 (select_media)".
std::string where(const menu_case& c) {
    std::string text = c.registered;
    for (const int slot : c.path) text += " > " + std::to_string(slot);
    return text + " (" + c.class_name + ")";
}

// A null at any step stays null, and dynamic_cast turns a final scene that is not a menu into
// null, so one ASSERT_NE catches both. Unlike menu_test::reach, the slots are not range-checked;
// the paths listed here use only slots 2 to 7.
menu* reach_case(const menu_case& c) {
    dxscene* scene = dvscene::lookup(c.registered);
    for (const int slot : c.path) scene = scene ? scene->_scenes[slot] : nullptr;
    return dynamic_cast<menu*>(scene);
}

class MenuTree : public testing::Test {
protected:
    // The script is written before load_menu because menu/dots takes its title from it, which is
    // where "Test dots" in the case list comes from; stdout is captured so the entry's "Loading"
    // line stays out of the test output.
    void SetUp() override {
        root.write_script(menu_test::plain_script);
        testing::internal::CaptureStdout();
        load_menu();
        testing::internal::GetCapturedStdout();
    }
    menu_test::scratch_root root;
};

TEST_F(MenuTree, EveryMenuHasItsTitleLinesSelectionAndFrame) {
    for (const menu_case& c : menus()) {
        SCOPED_TRACE(where(c));
        const menu* m = reach_case(c);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(class_name(m), c.class_name);
        EXPECT_STREQ(m->_title, c.title);
        EXPECT_EQ(m->_lines, c.lines);
        EXPECT_EQ(m->_selection, c.selection);
        EXPECT_EQ(m->_menu_flag, c.menu_flag);
        EXPECT_EQ(m->_mode, 1) << "the entries are on row 1";
        EXPECT_EQ(m->_track, 0);
    }
}

// All 12 by 12 cells are checked: row 1 cells named in labels must match as text, and any other
// cell must be null.
TEST_F(MenuTree, EveryMenuHasItsLabelsOnRowOneAndNothingElse) {
    for (const menu_case& c : menus()) {
        SCOPED_TRACE(where(c));
        const menu* m = reach_case(c);
        ASSERT_NE(m, nullptr);
        ASSERT_NE(m->_table, nullptr);
        const text_table& table = *m->_table;
        for (int row = 0; row < 12; ++row) {
            for (int column = 0; column < 12; ++column) {
                SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
                const auto label = c.labels.find(column);
                if (row == 1 && label != c.labels.end())
                    EXPECT_STREQ(table[row][column], label->second);
                else
                    EXPECT_EQ(table[row][column], nullptr);
            }
        }
    }
}

TEST_F(MenuTree, EveryMenuHoldsItsChildrenAndOnlyThose) {
    for (const menu_case& c : menus()) {
        SCOPED_TRACE(where(c));
        const menu* m = reach_case(c);
        ASSERT_NE(m, nullptr);
        for (int slot = 0; slot < dxscene::slots; ++slot) {
            SCOPED_TRACE(testing::Message() << "slot " << slot);
            const auto child = c.children.find(slot);
            EXPECT_EQ(class_name(m->_scenes[slot]), child == c.children.end() ? "" : child->second);
        }
    }
}

// A second load_menu declares a fresh set, and the later declaration wins the lookup, so
// reach_case now reaches new objects. Getting the same table pointer back shows the table belongs
// to the class, not to the instance.
TEST_F(MenuTree, InstancesOfAClassShareItsTable) {
    std::vector<const text_table*> first;
    for (const menu_case& c : menus()) {
        const menu* m = reach_case(c);
        ASSERT_NE(m, nullptr) << where(c);
        first.push_back(m->_table);
    }
    testing::internal::CaptureStdout();
    load_menu();
    testing::internal::GetCapturedStdout();
    for (std::size_t i = 0; i < menus().size(); ++i) {
        SCOPED_TRACE(where(menus()[i]));
        const menu* again = reach_case(menus()[i]);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->_table, first[i]);
    }
    // Distinct classes, distinct tables.
    const menu* tavo = reach_menu("menu/tavo");
    const menu* media = reach_menu("menu/media");
    ASSERT_TRUE(tavo && media);
    EXPECT_NE(tavo->_table, media->_table);
}

// Columns 2 and 6 are gaps, and lines_on_page still counts the 5 filled columns.
TEST_F(MenuTree, MediaHasLabelsInColumnsOneThreeFourFiveAndSeven) {
    const menu* media = reach_menu("menu/media");
    ASSERT_NE(media, nullptr);
    const text_table& table = *media->_table;
    for (const int column : {1, 3, 4, 5, 7}) EXPECT_NE(table[1][column], nullptr) << column;
    for (const int column : {2, 6}) EXPECT_EQ(table[1][column], nullptr) << column;
    EXPECT_EQ(lines_on_page(table, 1), 5);
}

TEST_F(MenuTree, EffectsWaveIsAFlagOfItsOwnStretchedBelowAndLit) {
    dxscene* const wave = reach("menu/tavo", {3, 5, 6});
    ASSERT_NE(wave, nullptr);
    EXPECT_NE(wave, dvscene::lookup("tavo/flag")) << "not the registered flag";
    EXPECT_EQ(wave->_lights, 1);

    // Scaled by (2.3, 0.9, 0.5), then moved by (0, -16.2, 10).
    const gfx::Matrix placed = wave->local_transform();
    struct point_case {
        gfx::Vec3 in, out;
    };
    // Each point is scaled and then moved. For example, (1, 1, 1) becomes (2.3, 0.9, 0.5) and then
    // (2.3, -15.3, 10.5), while (-2, 4, 2) becomes (-4.6, 3.6, 1) and then (-4.6, -12.6, 11).
    const point_case points[] = {
        {{0, 0, 0}, {0, -16.2f, 10}},
        {{1, 1, 1}, {2.3f, 0.9f - 16.2f, 10.5f}},
        {{-2, 4, 2}, {-4.6f, 3.6f - 16.2f, 11}},
    };
    for (const auto& p : points) {
        // Vec3TransformCoord treats the input as a point, so the translation applies; the 1e-5
        // tolerance absorbs float rounding.
        const gfx::Vec3 out = gfx::Vec3TransformCoord(p.in, placed);
        EXPECT_NEAR(out.x, p.out.x, 1e-5f);
        EXPECT_NEAR(out.y, p.out.y, 1e-5f);
        EXPECT_NEAR(out.z, p.out.z, 1e-5f);
    }
}

TEST_F(MenuTree, SceneStoriesPlayTwentySecondsOverAndOver) {
    const menu* scenes = reach_menu("menu/tavo", {3, 4});
    ASSERT_NE(scenes, nullptr);
    for (const int slot : {1, 2, 3}) {
        SCOPED_TRACE(slot);
        const dxscene* story = scenes->_scenes[slot];
        ASSERT_NE(story, nullptr);
        EXPECT_DOUBLE_EQ(story->_duration, 20.0);
        EXPECT_EQ(story->_repeat, 1);
    }
}

TEST_F(MenuTree, HeldScenesThatAreNotDrawn) {
    // The dolphins in slot 11 stay out of the drawing; menu/tavo offers its own as the
    // pointer option "dolphin".
    for (const menu* m : {reach_menu("menu/tavo"), reach_menu("menu/tavo", {3})}) {
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->_skip[11], 1) << class_name(m);
    }
    const menu* tavo = reach_menu("menu/tavo");
    ASSERT_NE(tavo, nullptr);
    // popt hands out the very dolphin held in slot 11, not a copy.
    EXPECT_EQ(tavo->popt("dolphin"), tavo->_scenes[11]);

    const menu* select = reach_menu("menu/tavo", {3, 7, 2});
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->_skip[10], 1);
    // "vision" wraps the marker object in the host's video scene.
    ASSERT_NE(select->_scenes[2], nullptr);
    // The "vision" child is the host's video scene, and the marker is its slot 0.
    const dxscene* marker = select->_scenes[2]->_scenes[0];
    EXPECT_EQ(class_name(marker), "object_marker");
    // It shows the first picture story (the menus hand it in) and holds the flag.
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(class_name(marker->_scenes[4]), "story_1");
    EXPECT_EQ(class_name(marker->_scenes[2]), "object_flag");

    const menu* present = reach_menu("menu/present");
    ASSERT_NE(present, nullptr);
    EXPECT_EQ(present->_count, 12);
}

}  // namespace
