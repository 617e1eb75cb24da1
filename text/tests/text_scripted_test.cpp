// The scripted text scene: the lines its script yields, and the page it draws.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script_lines.h"
#include "text_scripted.h"
#include "text_test_support.h"

namespace {

// A scripted scene that notes what it draws instead of drawing it.
class noted_scripted : public text_scripted {
public:
    // One draw_text call as it was made, with the text copied so it outlives the caller's buffer.
    struct drawn {
        float x, y;
        DWORD color;
        std::string text;
    };
    std::vector<drawn> texts;

protected:
    // Records the call instead of drawing and returns 0, which render takes as success.
    HRESULT draw_text(float x, float y, DWORD color, const char* text) override {
        texts.push_back({x, y, color, text});
        return 0;
    }
};

// A script whose lines exist only after s(1) and s(2) ran: s(1) says how many, s(2) how
// they begin.
std::string counted_script(int lines) {
    return ":- dynamic how_many/1, prefix/1.\n"
           "s(1) :- retractall(how_many(_)), assertz(how_many(" +
           std::to_string(lines) +
           ")).\n"
           "s(2) :- retractall(prefix(_)), assertz(prefix('line ')).\n"
           "run(X) :- how_many(N), prefix(P), between(1, N, I), atom_concat(P, I, X).\n";
}

class ScriptedText : public testing::Test {
protected:
    text_test::scratch_root root;
    gfx::MemoryDevice device{800, 600};
};

// script_table points at the one table shared by every scripted scene, not at a table of the
// scene's own.
const text_table& shown(const text_scripted& scene) { return *scene.script_table; }

// Answer k goes to cell k - 1, that is [(k - 1) / 12][(k - 1) % 12]. The 13th answer is cell 12,
// the first line of page 1.
TEST_F(ScriptedText, ThirteenAnswersFillPageZeroAndTheFirstLineOfPageOne) {
    root.write_script(counted_script(13));
    const noted_scripted scene;
    ASSERT_EQ(scene.script_table, &tavo_text::script_table());
    for (int line = 0; line < 12; ++line) {
        ASSERT_NE(shown(scene)[0][line], nullptr) << line;
        EXPECT_STREQ(shown(scene)[0][line], ("line " + std::to_string(line + 1)).c_str());
    }
    EXPECT_STREQ(shown(scene)[1][0], "line 13");
    for (int cell = 13; cell < 144; ++cell) EXPECT_EQ(shown(scene)[cell / 12][cell % 12], nullptr) << cell;
}

// All of these are set by the constructor alone, with no init and no device.
TEST_F(ScriptedText, TheSceneIsSetUpInItsOwnFont) {
    root.write_script(counted_script(1));
    const noted_scripted scene;
    EXPECT_EQ(scene._font_size, 12);
    EXPECT_STREQ(scene._font_face, "Times New Roman");
    EXPECT_STREQ(scene._kind, "tavo_text");
    EXPECT_NE(scene._query, nullptr);
}

// Of 200 answers only the first 144 fill the table. Adjacent cells must have different pointers,
// so no two lines share a buffer.
TEST_F(ScriptedText, AtMost144AnswersAreKept) {
    root.write_script(counted_script(200));
    const noted_scripted scene;
    EXPECT_STREQ(shown(scene)[0][0], "line 1");
    EXPECT_STREQ(shown(scene)[11][11], "line 144");
    for (int cell = 1; cell < 144; ++cell)
        EXPECT_NE(shown(scene)[cell / 12][cell % 12], shown(scene)[(cell - 1) / 12][(cell - 1) % 12]) << "one buffer per line";
}

// The 600-character answer keeps 511 bytes. The next answer still lands whole in the next cell.
TEST_F(ScriptedText, ALongAnswerIsCutAt511Characters) {
    root.write_script("s(_).\nrun(X) :- length(L, 600), maplist(=(a), L), atom_chars(X, L).\nrun(short).\n");
    const noted_scripted scene;
    ASSERT_NE(shown(scene)[0][0], nullptr);
    EXPECT_EQ(std::string(shown(scene)[0][0]), std::string(511, 'a'));
    EXPECT_STREQ(shown(scene)[0][1], "short");
}

// Each case runs with its own data root, which replaces the fixture's root until it goes out of
// scope. A missing script, a load error, a missing run/1, an error and a failure must all leave
// every cell null.
TEST_F(ScriptedText, WithoutLinesOnlyTheTitleIsDrawn) {
    struct no_lines_case {
        const char* why;
        const char* script;  // null: no script at all
    };
    const no_lines_case cases[] = {
        {"no script", nullptr},
        {"a script that does not load", "s(_).\nrun(X) :- member(X, [a, b.\n"},
        {"no run/1", "s(_).\n"},
        {"run/1 raises an error", "s(_).\nrun(X) :- X is foo + 1.\n"},
        {"run/1 fails", "s(_).\nrun(_) :- fail.\n"},
    };
    for (const no_lines_case& c : cases) {
        SCOPED_TRACE(c.why);
        text_test::scratch_root own;
        if (c.script) own.write_script(c.script);
        noted_scripted scene;
        for (int cell = 0; cell < 144; ++cell) ASSERT_EQ(shown(scene)[cell / 12][cell % 12], nullptr) << cell;
        scene._title = "empty";
        ASSERT_TRUE(gfx::Succeeded(scene.render(&device, nullptr)));
        ASSERT_EQ(scene.texts.size(), 1u);
        // The title is drawn as "text:: ", then the title, then one blank.
        EXPECT_EQ(scene.texts[0].text, "text:: empty ");
    }
}

// The % signs and % sequences reach draw_text as they were answered.
TEST_F(ScriptedText, AnAnswerWithAPercentSignIsDrawnUnchanged) {
    root.write_script("s(_).\nrun('100% sure: %s %d %n %%').\n");
    noted_scripted scene;
    scene.render(&device, nullptr);
    ASSERT_GE(scene.texts.size(), 1u);
    EXPECT_EQ(scene.texts[0].text, "100% sure: %s %d %n %%");
}

// On the recording device the second argument of DrawPrimitiveUP is the triangle count. The lines
// are drawn first and the title last, so draws 0 to 2 are the three answers.
TEST_F(ScriptedText, AnAnswerIsDrawnAsTextNeverAsAFormat) {
    // Eight percent signs and eight other marks make the same number of glyphs, unless the
    // percent signs go through a format (which would halve them, or read arguments that
    // are not there for "%s").
    root.write_script("s(_).\nrun('%%%%%%%%').\nrun('########').\nrun('%s%s%s%n').\n");
    text_test::host_on_recording_device drawn;
    text_scripted scene;
    ASSERT_TRUE(gfx::Succeeded(scene.render(&drawn.device, nullptr)));
    const auto draws = drawn.device.CallsTo("DrawPrimitiveUP");
    ASSERT_EQ(draws.size(), 4u) << "three lines and the title";
    EXPECT_EQ(draws[0].args.at(1), draws[1].args.at(1)) << "triangles of the two lines";
    EXPECT_EQ(draws[0].args.at(1), "16") << "two triangles for each of eight glyphs";
    EXPECT_EQ(draws[2].args.at(1), "16");
}

// Page 1 holds answers 13 and 14. 30.7 and 150.9 drop to 30 and 150, and the second line is 25
// lower, at 175. The title is drawn last, at (100, 50) in its own colour, whatever the line
// colour.
TEST_F(ScriptedText, LinesAreDrawnAtWholePixelsOneLineHeightApartWithTheTitleAbove) {
    root.write_script(counted_script(14));
    noted_scripted scene;
    scene._mode = 1;
    scene._text_x = 30.7f;
    scene._text_y = 150.9f;
    scene._line_height = 25;
    scene._color = 0xFF102030;
    scene._title = "Questions";
    ASSERT_TRUE(gfx::Succeeded(scene.render(&device, nullptr)));
    EXPECT_EQ(scene.page, 1);
    ASSERT_EQ(scene.texts.size(), 3u);
    EXPECT_EQ(scene.texts[0].text, "line 13");
    EXPECT_EQ(scene.texts[0].x, 30.0f);
    EXPECT_EQ(scene.texts[0].y, 150.0f);
    EXPECT_EQ(scene.texts[0].color, 0xFF102030u);
    EXPECT_EQ(scene.texts[1].text, "line 14");
    EXPECT_EQ(scene.texts[1].y, 175.0f);
    EXPECT_EQ(scene.texts[2].text, "text:: Questions ");
    EXPECT_EQ(scene.texts[2].x, 100.0f);
    EXPECT_EQ(scene.texts[2].y, 50.0f);
    EXPECT_EQ(scene.texts[2].color, dxscene::argb(180, 133, 197, 235));
}

// Pages -1, 12 and 1000 lie outside the 12 pages, so only the title is drawn. With no title set it
// is still drawn, as "text::" and two blanks.
TEST_F(ScriptedText, APageOutsideTheTableDrawsOnlyTheTitleAndASceneWithoutTitleStillHasItsLine) {
    root.write_script(counted_script(144));
    for (const int page : {-1, 12, 1000}) {
        SCOPED_TRACE(page);
        noted_scripted scene;
        scene._mode = page;
        ASSERT_TRUE(gfx::Succeeded(scene.render(&device, nullptr)));
        ASSERT_EQ(scene.texts.size(), 1u);
        EXPECT_EQ(scene.texts[0].text, "text::  ");
    }
}

class ScriptedHighlight : public ScriptedText {
protected:
    void SetUp() override { root.write_script(counted_script(13)); }

    // Draws a frame; returns the lines drawn in the highlight colour.
    static std::vector<std::string> highlighted(noted_scripted& scene, gfx::Device* device) {
        // Clearing first limits the result to this frame. A line counts as highlighted when its
        // colour equals _highlight.
        scene.texts.clear();
        scene.render(device, nullptr);
        std::vector<std::string> lines;
        for (const auto& t : scene.texts)
            if (t.color == scene._highlight) lines.push_back(t.text);
        return lines;
    }
};

// Item 3 highlights the third line, cell [0][2].
TEST_F(ScriptedHighlight, TheItemCountsLinesFromOneAndZeroHighlightsNothing) {
    noted_scripted scene;
    scene._limit = 12;
    scene._item = 3;
    EXPECT_EQ(highlighted(scene, &device), std::vector<std::string>{"line 3"});
    scene._item = 0;
    EXPECT_TRUE(highlighted(scene, &device).empty());
}

// An item equal to the limit is set to 0 and highlights nothing. An item below the limit is drawn
// and kept.
TEST_F(ScriptedHighlight, AnItemAtTheLimitIsResetBeforeDrawing) {
    noted_scripted scene;
    scene._limit = 4;
    scene._item = 4;
    EXPECT_TRUE(highlighted(scene, &device).empty());
    EXPECT_EQ(scene._item, 0);
    scene._item = 3;
    EXPECT_EQ(highlighted(scene, &device), std::vector<std::string>{"line 3"});
    EXPECT_EQ(scene._item, 3);
}

// With tracking on, the selection becomes the item minus one, so item 3 gives 2. Without tracking,
// or when the item's cell is empty, the selection is left alone.
TEST_F(ScriptedHighlight, TrackingMakesTheHighlightedLineTheSelection) {
    noted_scripted scene;
    scene._limit = 12;
    scene._item = 3;
    scene._selection = 7;
    scene._track = 0;
    highlighted(scene, &device);
    EXPECT_EQ(scene._selection, 7) << "no tracking, no change";
    scene._track = 1;
    highlighted(scene, &device);
    EXPECT_EQ(scene._selection, 2);
    // Line 3 of page 1 does not exist: nothing is highlighted and the selection stays.
    scene._mode = 1;
    scene._selection = 7;
    EXPECT_TRUE(highlighted(scene, &device).empty());
    EXPECT_EQ(scene._selection, 7);
}

// init changes _item only for a scene given "menu". It then sets _item to the selection plus one,
// so 4 gives 5.
TEST_F(ScriptedText, AMenuStartsWithItsSelectionAsTheCurrentLine) {
    root.write_script(counted_script(3));
    noted_scripted plain;
    plain._selection = 4;
    plain._item = 1;
    ASSERT_TRUE(gfx::Succeeded(plain.init(&device)));
    EXPECT_EQ(plain._item, 1);

    noted_scripted menu;
    menu.process("menu");
    menu._selection = 4;
    ASSERT_TRUE(gfx::Succeeded(menu.init(&device)));
    EXPECT_EQ(menu._item, 5);
    EXPECT_EQ(menu.restore(&device), 0);
}

// Making a second scene runs the script of the current root and refills the shared table. The
// first scene then shows the new single answer, and its second cell is null again.
TEST_F(ScriptedText, ASecondSceneRefillsTheLinesOfEveryScene) {
    root.write_script(counted_script(2));
    const noted_scripted first;
    EXPECT_STREQ(shown(first)[0][1], "line 2");
    text_test::scratch_root other;
    other.write_script("s(_).\nrun(other).\n");
    const noted_scripted second;
    EXPECT_STREQ(shown(first)[0][0], "other");
    EXPECT_EQ(shown(first)[0][1], nullptr);
}

}  // namespace
