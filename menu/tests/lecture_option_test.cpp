// The option lecture: what "lecture=tavo", "lecture=vez", no option text, an unknown name
// and a missing text scene build; its backdrops phase by phase; return; the slide show on
// the lecture's own time; a restart putting back what the slide show took away; and two
// option lectures that never move each other's backdrops.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "blocks/text_logo.h"
#include "gfx/math.h"
#include "host/image.h"
#include "host/satelite.h"
#include "lecture_test_support.h"
#include "lectures/option_lecture.h"
#include "menu_test_support.h"
#include "object_flag.h"
#include "object_spectrum.h"
#include "stories_test_support.h"
#include "water.h"

namespace {

using lecture_test::stage;
using menu_test::class_name;
using stories_test::placed;
using stories_test::same_matrix;

// Slots of the bulb.
constexpr int centre = 2, ring = 4, knot = 5;

// A word a text_logo should show and the local transform it should have.
struct logo_word {
    const char* word;
    gfx::Matrix transform;
};

// Everything one option string should build: the lecture it falls back to, its captions, whether
// authors are set, the slides' picture count, the three logos, how far the caption origin moves
// left, and a part of what must appear on standard error.
struct build_case {
    const char* name;
    const char* options;
    const char* lecture;  // the lecture it shows
    const char* display;
    const char* sub;
    bool authors;
    int pictures;  // in the slides
    logo_word logo_a, logo_b, logo_c;
    float caption_shift;  // how far left of the host's text origin
    const char* says;     // on standard error; null: nothing
};

void PrintTo(const build_case& c, std::ostream* os) { *os << c.name; }

// What was said without the notes (the scratch data root has no presenter's text).
std::string apart_from_notes(const std::string& said) {
    std::string kept;
    for (std::size_t at = 0; at < said.size();) {
        // Walks the captured text a line at a time, keeping each line with its newline. end is one
        // past the next newline, or the text's end when none is left. For "a\nb", end is 2 first;
        // then find gives npos, min clamps it to 2 and end is 3. Empty text never enters the loop.
        const std::size_t end = std::min(said.find('\n', at), said.size() - 1) + 1;
        // compare takes at most 11 characters from at, so a shorter last line never matches and is
        // kept.
        if (said.compare(at, 11, "tavo: note:") != 0) kept += said.substr(at, end - at);
        at = end;
    }
    return kept;
}

// Expected logos and the closing logo's transform, each built with placed so that same_matrix can
// check it.
const logo_word promotion_a{"Virtual", placed({0.4f, 0.4f, 0.4f}, {-0.4f, 2.3f, -2.5f})};
const logo_word promotion_b{"Stage", placed({0.6f, 0.6f, 0.6f}, {-0.6f, 1.4f, -2.5f})};
const logo_word vez_a{"VEZ", placed({0.5f, 0.5f, 0.5f}, {-0.5f, 2.2f, -2.5f})};
const logo_word vez_b{"perspectives", placed({0.3f, 0.3f, 0.3f}, {-0.7f, 1.5f, -2.5f})};
const gfx::Matrix closing_place = placed({0.8f, 0.8f, 0.8f}, {-0.5f, 1.5f, -2.5f});

constexpr const char* vez_display = "VEZ perspectives 2004";
constexpr const char* vez_sub = "Requirements, Applications, Technology";

// No option text and an unknown name both build the VEZ lecture, but only the unknown name says
// so. VEZ has eight pictures and moves the caption 100 left; Tavo has one picture and no shift.
const build_case build_cases[] = {
    {"tavo", "lecture=tavo", "tavo", "Tavo 2004", "webcams           video             images", false, 1, promotion_a,
     promotion_b, {"Tavo", closing_place}, 0, nullptr},
    {"vez", "lecture=vez", "vez", vez_display, vez_sub, true, 8, vez_a, vez_b, {"VEZ", closing_place}, 100, nullptr},
    {"no_option_text", nullptr, "vez", vez_display, vez_sub, true, 8, vez_a, vez_b, {"VEZ", closing_place}, 100,
     nullptr},
    {"unknown_name", "lecture=web3d", "vez", vez_display, vez_sub, true, 8, vez_a, vez_b, {"VEZ", closing_place}, 100,
     "no lecture is called \"web3d\""},
};

class OptionLectureBuild : public testing::TestWithParam<build_case> {
protected:
    // Gives each build its own scratch data root, which holds no presenter's text.
    lecture_test::text_stand_ins texts;
    menu_test::scratch_root root;
};

TEST_P(OptionLectureBuild, TakesItsWordsSlidesLogosAndTextFromTheOptions) {
    const build_case& c = GetParam();
    // Read from a fresh dxscene before the lecture is built, so the expected caption origin is the
    // host's default minus caption_shift: 100 less for VEZ, the same for Tavo.
    const float host_text_x = dxscene()._text_x;
    // Only the constructor's output is captured, so what is checked is just what building says.
    testing::internal::CaptureStderr();
    auto* l = new option_lecture(c.options);
    const std::string said = testing::internal::GetCapturedStderr();
    if (c.says) {
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    } else {
        EXPECT_EQ(apart_from_notes(said), "");
    }

    EXPECT_STREQ(l->opt("type"), "lecture");
    EXPECT_STREQ(l->opt("lecture"), c.lecture);
    EXPECT_STREQ(l->opt("phase(0)"), "<0.15>");
    EXPECT_EQ(std::string(l->opt("text")), std::string("text/") + c.lecture);
    EXPECT_STREQ(l->_title, c.display);
    EXPECT_STREQ(l->opt("display"), c.display);
    EXPECT_STREQ(l->opt("text(sub)"), c.sub);
    EXPECT_EQ(l->opt("text(authors)") != nullptr, c.authors);
    EXPECT_FLOAT_EQ(l->_text_x, host_text_x - c.caption_shift);

    // The common settings.
    EXPECT_STREQ(l->_kind, "lecture");
    // Building the lecture makes it the host's master and handler and sets select to 1, as read
    // back here with nullptr and -1.
    EXPECT_EQ(dxscene::_master(nullptr), l);
    EXPECT_EQ(dxscene::_handler(nullptr), l);
    EXPECT_EQ(dxscene::_select(-1), 1);
    EXPECT_DOUBLE_EQ(l->_duration, 125.0);
    EXPECT_EQ(l->_repeat, 0);
    EXPECT_EQ(l->_control, 1);
    // A new lecture waits in the restart condition with control 1, a 125 s run that does not
    // repeat, and twelve slots.
    EXPECT_EQ(l->condition(), lecture::restart);
    EXPECT_EQ(l->_count, 12);
    EXPECT_EQ(l->_three_d, 1);
    EXPECT_TRUE(same_matrix(l->local_transform(), placed({0.9f, 0.9f, 0.9f})));

    // Children.
    const std::vector<std::string> classes = {"opening_story", "story_1",   "story_2",   "story_3",
                                              "slides",        "ripple",    "object_flag", "text_logo",
                                              "text_logo",     "text_logo", "dxscene",   "dolphin"};
    // Slots 7 to 9 are the three text logos, 10 is the text scene and 11 is the dolphin.
    for (int slot = 0; slot < dxscene::slots; ++slot) EXPECT_EQ(class_name(l->_scenes[slot]), classes[slot]) << slot;
    EXPECT_EQ(l->_text_slot, 10);
    EXPECT_EQ(l->_text, l->_scenes[10]);
    EXPECT_EQ(l->_text, std::string(c.lecture) == "tavo" ? texts.tavo : texts.vez);
    EXPECT_EQ(l->sc("scene/0", nullptr), l->_scenes[0]);
    EXPECT_TRUE(same_matrix(l->_scenes[5]->local_transform(), placed({1, 1, 1}, {0, 0, -4})));
    EXPECT_TRUE(same_matrix(l->_scenes[6]->local_transform(), placed({2.3f, 0.9f, 0.5f}, {0, -16.2f, 10})));

    // The slides, hidden at first.
    ASSERT_EQ(l->_slides, l->_scenes[4]);
    // The slides are an image whose picture count comes from the case; exclude(-1) reads back that
    // they start hidden.
    EXPECT_EQ(static_cast<image*>(l->_slides)->picture_count(), c.pictures);
    EXPECT_EQ(l->_slides->exclude(-1), 1);

    // Logos.
    EXPECT_EQ(l->_logo_a, 7);
    EXPECT_EQ(l->_logo_b, 8);
    EXPECT_EQ(l->_logo_c, 9);
    // Each logo slot holds the case's word at its expected place.
    for (const auto& [slot, want] : {std::pair{7, c.logo_a}, std::pair{8, c.logo_b}, std::pair{9, c.logo_c}}) {
        const auto* logo = static_cast<const text_logo*>(l->_scenes[slot]);
        EXPECT_STREQ(logo->word(), want.word) << slot;
        EXPECT_TRUE(same_matrix(logo->local_transform(), want.transform)) << slot;
    }

    // Hide flags: the flag and the dolphin shown, the rest hidden.
    for (int slot = 0; slot < dxscene::slots; ++slot) {
        // Only slots 6 and 11 show when the lecture is new.
        EXPECT_EQ(l->_skip[slot], slot == 6 || slot == 11 ? 0 : 1) << slot;
    }

    // The backdrops: the spectrum first, the bulb and the water listed.
    EXPECT_EQ(l->_background, l->spectrum_backdrop());
    EXPECT_TRUE(same_matrix(l->spectrum_backdrop()->local_transform(), placed({1, 1, 1}, {0, 0, 1})));
    EXPECT_EQ(l->lst("bulb"), l->bulb());
    EXPECT_EQ(l->lst("water"), l->water_backdrop());
    EXPECT_EQ(l->popt("tavo(x)"), l->bulb());
    EXPECT_EQ(l->flag(), l->_scenes[6]);

    dxscene* bulb = l->bulb();
    ASSERT_NE(bulb, nullptr);
    // The bulb has six slots. Of the three tested, ring and centre show and the knot is hidden,
    // each with its own shape settings read through the satelite cast.
    EXPECT_EQ(bulb->_count, 6);
    EXPECT_TRUE(same_matrix(bulb->local_transform(), placed({0.4f, 0.4f, 0.4f}, {1, -2, 0})));
    EXPECT_EQ(bulb->_skip[ring], 0);
    EXPECT_EQ(bulb->_skip[knot], 1);
    EXPECT_EQ(bulb->_skip[centre], 0);
    const auto shape = [bulb](int slot) { return static_cast<const satelite*>(bulb->_scenes[slot])->current_shape(); };
    EXPECT_FALSE(shape(ring).tiger);
    EXPECT_TRUE(shape(ring).distort);
    EXPECT_FLOAT_EQ(shape(ring).factor, 0.2f);
    EXPECT_TRUE(shape(knot).tiger);
    EXPECT_FLOAT_EQ(shape(knot).scale, 0.8f);
    EXPECT_FLOAT_EQ(shape(knot).distance, 2.0f);
    EXPECT_FALSE(shape(centre).tiger);
    EXPECT_TRUE(shape(centre).distort);
    // Ring and knot share one small placement; the centre is placed at unit scale.
    for (const int slot : {ring, knot})
        EXPECT_TRUE(same_matrix(bulb->_scenes[slot]->local_transform(), placed({0.1f, 0.1f, 0.1f}, {2, 0.8f, 2})));
    EXPECT_TRUE(same_matrix(bulb->_scenes[centre]->local_transform(), placed({1, 1, 1})));
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Options, OptionLectureBuild, testing::ValuesIn(build_cases),
                         [](const testing::TestParamInfo<build_case>& param) { return std::string(param.param.name); });

// The presenter's own captions, from the data root's "text/NAME.txt"; a bad file leaves the
// built-in captions and says which line.
TEST(OptionLecturePresenterText, TakesTheCaptionsTheFileSets) {
    // Each case writes its own text/vez.txt, or none, into a fresh scratch root and builds a VEZ
    // lecture from it, with notes stripped from what is said.
    lecture_test::text_stand_ins texts;
    struct caption_case {
        const char* name;
        const char* file;  // null: none
        const char* display, *title, *sub, *authors, *theme, *affiliation;
        const char* says;  // a part of what is said; null: nothing
    };
    // The built-in title keeps a trailing space; a quoted title in a file keeps its spaces too, as
    // "  Mine " shows.
    const char* const vez_title = "VEZ perspectives 2004 ";
    const caption_case cases[] = {
        {"vez_own", nullptr, vez_display, vez_title, vez_sub, "A. de Vries, M. Jansen and P. Smit", "Intelligent Multimedia", "Example University",
         nullptr},
        {"vez_presenter", "display = Mine 2026\ntitle = \"  Mine \"\nauthors = Jana Nov\xC3\xA1kov\xC3\xA1\n"
                          "theme = Didactics\naffiliation = Universit\xC3\xA4t Wien\n",
         "Mine 2026", "  Mine ", vez_sub, "Jana Nov\xC3\xA1kov\xC3\xA1", "Didactics", "Universit\xC3\xA4t Wien", nullptr},
        {"vez_no_authors", "authors =\n", vez_display, vez_title, vez_sub, nullptr, "Intelligent Multimedia",
         "Example University", nullptr},
        {"vez_bad", "authors = Jana\nauthor = Jana\n", vez_display, vez_title, vez_sub,
         "A. de Vries, M. Jansen and P. Smit", "Intelligent Multimedia", "Example University",
         "vez.txt\" line 2: \"author\" is no caption"},
    };
    for (const caption_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root per case, so one case's file cannot reach the next.
        menu_test::scratch_root root;
        if (c.file) root.write("text/vez.txt", c.file);
        testing::internal::CaptureStderr();
        auto* l = new option_lecture("lecture=vez");
        const std::string said = apart_from_notes(testing::internal::GetCapturedStderr());
        if (c.says) {
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        EXPECT_STREQ(l->opt("display"), c.display);
        EXPECT_STREQ(l->_title, c.display);
        EXPECT_STREQ(l->opt("text(title)"), c.title);
        EXPECT_STREQ(l->opt("text(sub)"), c.sub);
        EXPECT_STREQ(l->opt("text(authors)"), c.authors);
        EXPECT_STREQ(l->theme(), c.theme);
        EXPECT_STREQ(l->affiliation(), c.affiliation);
    }
}

// Declaring "text/vez" as null first leaves the lecture with no text scene. It says so and keeps
// slot 10 empty, yet still plays through the second story to slides_waiting, and paging down still
// answers running though there are no pages.
TEST(OptionLectureWithoutText, SaysSoAndRunsWithoutPages) {
    menu_test::scratch_root root;
    dvscene::declare("text/vez", nullptr, 0);
    testing::internal::CaptureStderr();
    option_lecture* vez = nullptr;
    // The lambda runs while the stage is built, so the capture covers the construction and vez is
    // set before it is read.
    stage lecture([&vez] { return vez = new option_lecture("lecture=vez"); });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no text scene is registered as \"text/vez\""), std::string::npos) << said;
    EXPECT_EQ(vez->_text, nullptr);
    EXPECT_EQ(vez->_scenes[10], nullptr);

    ASSERT_NO_FATAL_FAILURE(lecture.play_to(55));
    EXPECT_EQ(lecture->_mode, lecture::second_story);
    EXPECT_EQ(lecture.press("arrow", "down"), lecture::running);
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(119));
    EXPECT_EQ(lecture->_mode, lecture::slides_waiting);
}

// What a backdrop lecture should show at time t: the backdrop, the blend, which of the bulb's
// ring, knot and centre show, the mode both dolphins share, and the flag's lights, checked only
// when given.
struct backdrop_moment {
    double t;
    enum { bulb, spectrum, water } backdrop;
    int blend;
    std::set<int> bulb_shows;  // of its ring, knot and centre
    int dolphins_mode;
    std::optional<int> flag_lights;
};

struct backdrop_case {
    const char* name;
    const char* options;
    std::vector<backdrop_moment> moments;
};

void PrintTo(const backdrop_case& c, std::ostream* os) { *os << c.name; }

// Both lectures start on the bulb and switch to the spectrum with blend 1 by 46 s. At 120 s Tavo
// has moved to the water while VEZ stays on the bulb. The dolphins' mode is 0 only at 18 and 22 s.
const backdrop_case backdrop_cases[] = {
    {"tavo",
     "lecture=tavo",
     {
         {2, backdrop_moment::bulb, 0, {ring, centre}, 1, 0},
         {10, backdrop_moment::bulb, 0, {ring}, 1, {}},
         {18, backdrop_moment::bulb, 0, {ring}, 0, {}},
         {22, backdrop_moment::bulb, 0, {knot}, 0, {}},
         {30, backdrop_moment::spectrum, 0, {knot}, 1, {}},
         {46, backdrop_moment::spectrum, 1, {knot}, 1, {}},
         {55, backdrop_moment::bulb, 0, {knot}, 1, {}},
         {70, backdrop_moment::bulb, 0, {knot}, 1, 1},
         {120, backdrop_moment::water, 0, {knot}, 1, 0},
     }},
    {"vez",
     "lecture=vez",
     {
         {22, backdrop_moment::bulb, 0, {knot}, 0, {}},
         {46, backdrop_moment::spectrum, 1, {knot}, 1, {}},
         {70, backdrop_moment::bulb, 0, {knot}, 1, 1},
         {120, backdrop_moment::bulb, 0, {knot}, 1, 0},
     }},
};

class OptionLectureBackdrop : public testing::TestWithParam<backdrop_case> {
protected:
    lecture_test::text_stand_ins texts;
};

TEST_P(OptionLectureBackdrop, ChangesWithThePhases) {
    const backdrop_case& c = GetParam();
    // A dxscene is registered as "object/dolphin" before the lecture is built, so the lecture
    // picks it up and drives its mode along with its own slot 11. The registration is removed at
    // the end.
    auto* registered = new dxscene;
    dvscene::declare("object/dolphin", registered, 0);
    option_lecture* l = nullptr;
    stage lecture([&] { return l = new option_lecture(c.options); });
    for (const backdrop_moment& m : c.moments) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << m.t << " s");
        ASSERT_NO_FATAL_FAILURE(lecture.play_to(m.t));
        // Maps the case's backdrop name to the lecture's own object.
        const dxscene* want = m.backdrop == backdrop_moment::bulb       ? l->bulb()
                              : m.backdrop == backdrop_moment::spectrum ? static_cast<dxscene*>(l->spectrum_backdrop())
                                                                        : static_cast<dxscene*>(l->water_backdrop());
        EXPECT_EQ(l->_background, want);
        EXPECT_EQ(l->_blend, m.blend);
        std::set<int> bulb_shows;
        for (const int slot : {ring, knot, centre})
            if (l->bulb()->_skip[slot] == 0) bulb_shows.insert(slot);
        EXPECT_EQ(bulb_shows, m.bulb_shows);
        EXPECT_EQ(l->registered_dolphin(), registered);
        EXPECT_EQ(registered->_mode, m.dolphins_mode);
        EXPECT_EQ(l->_scenes[11]->_mode, m.dolphins_mode);
        if (m.flag_lights) {
            EXPECT_EQ(l->flag()->_lights, *m.flag_lights);
        }
    }
    dvscene::declare("object/dolphin", nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(Options, OptionLectureBackdrop, testing::ValuesIn(backdrop_cases),
                         [](const testing::TestParamInfo<backdrop_case>& param) {
                             return std::string(param.param.name);
                         });

class OptionLecture : public testing::Test {
protected:
    lecture_test::text_stand_ins texts;
};

// Light 0 is switched on first, so compose has to turn it off; composing also leaves the dolphin
// slot in mode 1.
TEST_F(OptionLecture, ComposingSwitchesTheFirstLightOff) {
    option_lecture* l = nullptr;
    stage lecture([&l] { return l = new option_lecture("lecture=tavo"); });
    ASSERT_TRUE(gfx::Succeeded(lecture.device().LightEnable(0, 1)));
    EXPECT_EQ(l->compose(&lecture.device(), 0), 0);
    gfx::DeviceState state;
    ASSERT_TRUE(gfx::Succeeded(lecture.device().CaptureState(&state)));
    EXPECT_FALSE(state.lightEnabled[0]);
    EXPECT_EQ(l->_scenes[11]->_mode, 1);
}

// Return at 88 s holds, falls back to the opening mode and hides the slides; five seconds on, slot
// 1 has gone while 2 and 3 stay. A second return, now in the opening, restarts: after a step, time
// is 0, the slides are no longer excluded and only 6 and 11 show.
TEST_F(OptionLecture, ReturnClearsTheStageAndHoldsThenStartsAgain) {
    stage lecture([] { return new option_lecture("lecture=tavo"); });
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(88));
    ASSERT_EQ(lecture.shown_slots(), (std::set<int>{1, 2, 3, 6, 11}));

    EXPECT_EQ(lecture.press("key", "return"), lecture::held);
    EXPECT_STREQ(dxscene::_key, "key: return");
    EXPECT_EQ(lecture->_mode, lecture::opening);
    EXPECT_EQ(lecture->_slides->exclude(-1), 1);
    ASSERT_NO_FATAL_FAILURE(lecture.play_for(5));
    EXPECT_EQ(lecture->condition(), lecture::held);
    EXPECT_EQ(lecture.shown_slots(), (std::set<int>{2, 3, 6, 11}));

    // In the opening mode return starts the lecture again.
    EXPECT_EQ(lecture.press("key", "return"), lecture::restart);
    ASSERT_NO_FATAL_FAILURE(lecture.step());
    EXPECT_DOUBLE_EQ(lecture->current(), 0.0);
    EXPECT_EQ(lecture->_slides->exclude(-1), 0);
    EXPECT_EQ(lecture.shown_slots(), (std::set<int>{6, 11}));
}

// Space from slides_waiting starts the promotion's slide show: the water becomes the backdrop and
// the bulb moves into slot 0 at a new place. The water's drop limit stays as it was until the
// lecture's own time moves it.
TEST_F(OptionLecture, ThePromotionsSlideShowFillsTheWaterOnItsOwnTime) {
    option_lecture* l = nullptr;
    stage lecture([&l] { return l = new option_lecture("lecture=tavo"); });
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(119));
    ASSERT_EQ(l->_mode, lecture::slides_waiting);
    const int drops_at_first = l->water_backdrop()->_limit;

    EXPECT_EQ(lecture.press("key", "space"), lecture::running);
    ASSERT_NO_FATAL_FAILURE(lecture.step());
    EXPECT_EQ(l->_mode, lecture::slide_show);
    EXPECT_EQ(l->_background, l->water_backdrop());
    EXPECT_EQ(l->_scenes[0], l->bulb()) << "the bulb comes to the front";
    EXPECT_EQ(lecture.shown_slots(), (std::set<int>{0, 4, 6, 10, 11}));
    EXPECT_TRUE(same_matrix(l->bulb()->local_transform(), placed({0.4f, 0.4f, 0.4f}, {0, 1, -2})));
    EXPECT_EQ(l->water_backdrop()->_limit, drops_at_first);

    struct limit_at {
        double t;
        int limit;
    };
    // The limit rises with the lecture's time, to 15 at 126 s, 25 at 141 s and 100 at 146 s, while
    // the flag stays shown. By 161 s the backdrop is gone, and slots 0 and 10 with it.
    for (const limit_at& m : {limit_at{126, 15}, limit_at{141, 25}, limit_at{146, 100}}) {
        ASSERT_NO_FATAL_FAILURE(lecture.play_to(m.t));
        EXPECT_EQ(l->water_backdrop()->_limit, m.limit) << m.t;
        EXPECT_EQ(l->_skip[6], 0) << "the promotion keeps its flag";
    }
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(161));
    EXPECT_EQ(l->_background, nullptr);
    EXPECT_EQ(lecture.shown_slots(), (std::set<int>{4, 6, 11}));
}

// Plays VEZ to its ending at 152 s, where the slide show has removed the flag, the backdrop and
// both dolphins, enlarged the slides and shown the knot. A hold followed by space restarts the
// lecture, and each of these is put back as built: the same story in slot 0, and the bulb as
// backdrop at its first place.
TEST_F(OptionLecture, ARestartPutsBackWhatTheSlideShowTookAway) {
    auto* registered = new dxscene;
    dvscene::declare("object/dolphin", registered, 0);
    option_lecture* l = nullptr;
    stage lecture([&l] { return l = new option_lecture("lecture=vez"); });
    // Kept to check that slot 0 holds this same scene again after the restart.
    dxscene* opening = l->_scenes[0];
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(119));
    lecture.press("key", "space");
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(152));
    // The VEZ ending: no flag, no backdrop, no dolphins, larger slides, the twisted ring.
    ASSERT_EQ(l->_skip[6], 1);
    ASSERT_EQ(l->_background, nullptr);
    ASSERT_EQ(registered->exclude(-1), 1);
    ASSERT_EQ(l->_scenes[11]->exclude(-1), 1);
    ASSERT_TRUE(same_matrix(l->_slides->local_transform(), placed({1.2f, 1.2f, 1})));
    ASSERT_EQ(l->bulb()->_skip[knot], 0);

    // Hold (back to the opening mode), then space starts it again.
    EXPECT_EQ(lecture.press("lbutton", "down"), lecture::held);
    ASSERT_NO_FATAL_FAILURE(lecture.step());
    EXPECT_EQ(lecture.press("key", "space"), lecture::restart);
    ASSERT_NO_FATAL_FAILURE(lecture.step());
    EXPECT_DOUBLE_EQ(lecture->current(), 0.0);
    EXPECT_EQ(lecture.shown_slots(), (std::set<int>{6, 11}));
    EXPECT_EQ(registered->exclude(-1), 0);
    EXPECT_EQ(l->_scenes[11]->exclude(-1), 0);
    EXPECT_TRUE(same_matrix(l->_slides->local_transform(), placed({1, 1, 1})));
    EXPECT_EQ(l->_scenes[0], opening);
    EXPECT_EQ(l->_background, l->bulb());
    EXPECT_TRUE(same_matrix(l->bulb()->local_transform(), placed({0.4f, 0.4f, 0.4f}, {1, -2, 0})));
    EXPECT_EQ(l->bulb()->_skip[ring], 0);
    EXPECT_EQ(l->bulb()->_skip[knot], 1);
    EXPECT_EQ(l->bulb()->_skip[centre], 0);
    dvscene::declare("object/dolphin", nullptr, 0);
}

// Two option lectures built in one make, VEZ last, own separate bulbs, water, spectra and flags.
// Only the promotion is returned to the stage and played. After its slide show fills its water to
// 100 and sets its flag's lights to 0, the VEZ lecture's backdrops still read as built.
TEST_F(OptionLecture, TwoLecturesDriveTheirOwnBackdrops) {
    option_lecture* vez = nullptr;
    option_lecture* promotion = nullptr;
    // The VEZ lecture is built last, so backdrops shared by the class would be its own.
    stage lecture([&] {
        promotion = new option_lecture("lecture=tavo");
        vez = new option_lecture("lecture=vez");
        return promotion;
    });
    EXPECT_NE(vez->bulb(), promotion->bulb());
    EXPECT_NE(vez->water_backdrop(), promotion->water_backdrop());
    EXPECT_NE(static_cast<dxscene*>(vez->spectrum_backdrop()), static_cast<dxscene*>(promotion->spectrum_backdrop()));
    EXPECT_NE(vez->flag(), promotion->flag());

    // The promotion plays into its slide show; the VEZ lecture's backdrops stay as built.
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(119));
    lecture.press("key", "space");
    ASSERT_NO_FATAL_FAILURE(lecture.play_to(146));
    EXPECT_EQ(promotion->water_backdrop()->_limit, 100);
    EXPECT_EQ(promotion->flag()->_lights, 0);
    EXPECT_NE(vez->water_backdrop()->_limit, 100);
    EXPECT_EQ(vez->bulb()->_skip[ring], 0);
    EXPECT_EQ(vez->bulb()->_skip[knot], 1);
    EXPECT_EQ(vez->bulb()->_skip[centre], 0);
    EXPECT_TRUE(same_matrix(vez->bulb()->local_transform(), placed({0.4f, 0.4f, 0.4f}, {1, -2, 0})));
    EXPECT_EQ(vez->_background, static_cast<dxscene*>(vez->spectrum_backdrop()));
}

}  // namespace
