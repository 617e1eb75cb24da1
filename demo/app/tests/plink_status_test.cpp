// The status text's layout: classic columns where there is room, whole fields on new rows
// where there is not, and everything inside the default 400 x 300 window.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/font.h"
#include "plink_status.h"

namespace plink {
namespace {

constexpr gfx::Color Yellow = 0xFFFFFF00, Red = 0xFFFF0000, Black = 0xFF000000;

// Every character `advance` pixels wide, lines 18 pixels high.
TextMeasure Monospaced(int advance) {
    return [advance](std::string_view text) { return std::pair{advance * static_cast<int>(text.size()), 18}; };
}

// The lambda keeps a reference to `font`, so the font must outlive every use of the measure; each
// measurement also checks that GetTextExtent succeeded.
TextMeasure RealFont(const framework::Font& font) {
    return [&font](std::string_view text) {
        int width = 0, height = 0;
        EXPECT_EQ(font.GetTextExtent(text, &width, &height), gfx::S_OK);
        return std::pair{width, height};
    };
}

// The drop counts sum to 16 (12 + 3 + 0 + 1), which is the total the layout shows as "( 16
// drops)".
StatusValues Typical() {
    StatusValues v;
    v.frameStats = "60.00 fps (400x300), X8R8G8B8 (D24S8)";
    v.dropCounts = {12, 3, 0, 1};
    v.lost = 4;
    v.merged = 7;
    v.magCoeff = 0.1f;
    return v;
}

// Returns the first piece whose text matches exactly, or nullptr; with duplicate texts only the
// first is ever checked.
const StatusPiece* Find(const std::vector<StatusPiece>& pieces, std::string_view text) {
    for (const StatusPiece& p : pieces)
        if (p.text == text) return &p;
    return nullptr;
}

struct Placed {
    std::string text;
    float x, y;
    gfx::Color color;
};

// The ASSERT inside a void helper leaves only this helper, so after a missing piece the later
// expected pieces go unchecked. Positions are compared exactly as floats because the layout places
// whole pixels.
void ExpectPlaced(const std::vector<StatusPiece>& pieces, const std::vector<Placed>& expected) {
    for (const Placed& e : expected) {
        const StatusPiece* p = Find(pieces, e.text);
        ASSERT_NE(p, nullptr) << "\"" << e.text << "\" is shown";
        EXPECT_EQ(p->x, e.x) << e.text;
        EXPECT_EQ(p->y, e.y) << e.text;
        EXPECT_EQ(p->color, e.color) << e.text;
    }
}

// Nothing reaches past the client area, and no two texts cover each other.
void ExpectWholeAndApart(const std::vector<StatusPiece>& pieces, int width, int height, const TextMeasure& measure) {
    // Boxes are half-open: one ending exactly where another starts does not count as overlapping.
    struct Box {
        float x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (const StatusPiece& p : pieces) {
        const auto [w, h] = measure(p.text);
        const Box b{p.x, p.y, p.x + static_cast<float>(w), p.y + static_cast<float>(h)};
        EXPECT_GE(b.x0, 0.0f) << p.text;
        EXPECT_GE(b.y0, 0.0f) << p.text;
        EXPECT_LE(b.x1, static_cast<float>(width)) << "\"" << p.text << "\" is cut at the right";
        EXPECT_LE(b.y1, static_cast<float>(height)) << "\"" << p.text << "\" is cut at the bottom";
        boxes.push_back(b);
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            // Two boxes are apart when, on either axis, one ends at or before the other begins.
            const bool apart = boxes[i].x1 <= boxes[j].x0 || boxes[j].x1 <= boxes[i].x0 || boxes[i].y1 <= boxes[j].y0 ||
                               boxes[j].y1 <= boxes[i].y0;
            EXPECT_TRUE(apart) << "\"" << pieces[i].text << "\" and \"" << pieces[j].text << "\" overlap";
        }
}

TEST(StatusLayout, AWideWindowShowsTheFieldsInTheirClassicColumns) {
    // At 8 pixels per character the counts sit 40 apart (2, 42, 82, 122). "( 16 drops)" is 11
    // characters, 88 pixels wide from 162, and 640 pixels leave room for every field on row 20.
    const std::vector<StatusPiece> pieces = LayoutStatus(Typical(), 640, 480, Monospaced(8));
    ExpectPlaced(pieces, {{"60.00 fps (400x300), X8R8G8B8 (D24S8)", 2, 0, Yellow},
                          {"12,", 2, 20, Yellow},
                          {" 3,", 42, 20, Yellow},
                          {" 0,", 82, 20, Yellow},
                          {" 1,", 122, 20, Yellow},
                          {"( 16 drops)", 162, 20, Yellow},
                          {"  4 lost", 282, 20, Red},
                          {"  7 merged", 362, 20, Red},
                          {"mag=0.100000", 462, 20, Red},
                          {"Press F1 for help", 2, 60, Black}});
    // Exactly ten pieces: no text beyond those listed is produced.
    EXPECT_EQ(pieces.size(), 10u);
}

// At 400 pixels "merged" would be cut: it starts the next row, and "mag" keeps its
// distance to it; the hint moves down with the rows.
TEST(StatusLayout, AFieldThatWouldBeCutStartsANewRow) {
    // At 400 pixels, "  7 merged" at 362 would end at 442, so it moves to x 2 on row 40. "mag"
    // keeps its 100-pixel gap (462 - 362) and lands at 102; the hint follows 40 below, at 80.
    const std::vector<StatusPiece> pieces = LayoutStatus(Typical(), 400, 300, Monospaced(8));
    ExpectPlaced(pieces, {{"( 16 drops)", 162, 20, Yellow},
                          {"  4 lost", 282, 20, Red},
                          {"  7 merged", 2, 40, Red},
                          {"mag=0.100000", 102, 40, Red},
                          {"Press F1 for help", 2, 80, Black}});
    ExpectWholeAndApart(pieces, 400, 300, Monospaced(8));
}

TEST(StatusLayout, ALongStatisticsLineBreaksBetweenWordsAndKeepsItsText) {
    StatusValues v = Typical();
    v.frameStats = "60.00 fps (400x300), X8R8G8B8 (adapter A8R8G8B8) (D24S8) (4x multisample)";
    const std::vector<StatusPiece> pieces = LayoutStatus(v, 400, 300, Monospaced(8));
    // The statistics rows come first, then the counts.
    std::string joined;
    // Starting at -20 makes the first statistics piece expected at y 0, with each later piece one
    // 20-pixel row lower at x 2. Rejoining them with single spaces must give back the original
    // text, so breaks fall only at spaces.
    float y = -20;
    for (const StatusPiece& p : pieces) {
        if (p.text == "12,") {
            EXPECT_EQ(p.y, y + 20) << "the counts follow the statistics";
            break;
        }
        EXPECT_EQ(p.x, 2.0f) << p.text;
        EXPECT_EQ(p.y, y + 20) << p.text;
        EXPECT_EQ(p.color, Yellow) << p.text;
        joined += (joined.empty() ? "" : " ") + p.text;
        y = p.y;
    }
    EXPECT_EQ(joined, v.frameStats);
    // A last statistics row below 0 means the line took at least two rows.
    EXPECT_GT(y, 0.0f) << "more than one row";
    ExpectWholeAndApart(pieces, 400, 300, Monospaced(8));
}

TEST(StatusLayout, HelpFlowsIntoColumnsBelowTheTitle) {
    StatusValues v = Typical();
    v.help = true;
    const std::vector<StatusPiece> pieces = LayoutStatus(v, 400, 300, Monospaced(6));
    EXPECT_EQ(Find(pieces, "Press F1 for help"), nullptr);
    ExpectPlaced(pieces, {{"Keyboard controls:", 2, 80, Black}});

    const std::span<const std::string_view> lines = KeyHelpLines();
    float x = 20, y = 100, widest = 0;
    for (std::string_view line : lines) {
        // For example, a line at y 280 ends at 298 and fits, but one at 298 would end at 316 and
        // starts a new column.
        if (y + 18 > 300) {  // the column is full
            x += widest + 10;
            y = 100;
            widest = 0;
        }
        ExpectPlaced(pieces, {{std::string(line), x, y, Black}});
        widest = std::max(widest, 6.0f * static_cast<float>(line.size()));
        y += 18;
    }
    EXPECT_GT(x, 20.0f) << "the help needs a second column at 400 x 300";
    ExpectWholeAndApart(pieces, 400, 300, Monospaced(6));
}

// With the demo's own font, whatever the values: nothing cut, nothing overlapping.
TEST(StatusLayout, TheDemosFontFitsTheDefaultWindow) {
    // When the font cannot be loaded, LoadError is non-empty and the test stops here.
    const framework::Font font("Arial", 12, framework::FONT_BOLD);
    ASSERT_TRUE(font.LoadError().empty()) << font.LoadError();
    StatusValues large = Typical();
    // Wider numbers, three-digit counts and a negative coefficient make each field as wide as
    // these values allow.
    large.frameStats = "1234.56 fps (400x300), X8R8G8B8 (D24S8)";
    large.dropCounts = {99, 99, 99, 99};
    large.lost = 999;
    large.merged = 999;
    large.magCoeff = -0.25f;
    for (const StatusValues& base : {Typical(), large}) {
        for (bool help : {false, true}) {
            SCOPED_TRACE(::testing::Message() << base.frameStats << (help ? ", help" : ""));
            StatusValues v = base;
            v.help = help;
            // The same measure lays out and checks, so the boxes tested are the ones the layout
            // planned with.
            ExpectWholeAndApart(LayoutStatus(v, 400, 300, RealFont(font)), 400, 300, RealFont(font));
        }
    }
}

}  // namespace
}  // namespace plink
