// The poem's text scene and the poem presentation's text placing: the poem's pages in the
// presentations' layout, one line drawn per line of the page shown, and the placing for the
// back-buffer widths the presentation was laid out for.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "gfx/memory_device.h"
#include "gfx/recording_device.h"
#include "host/text_table.h"
#include "stories/poem_presentation.h"
#include "stories/poem_text.h"

namespace {

std::set<int> filled_columns(const text_table& table, int page) {
    std::set<int> columns;
    for (int column = 0; column < 12; ++column)
        if (table[page][column]) columns.insert(column);
    return columns;
}

TEST(PoemText, PagesFollowThePresentationLayout) {
    gfx::MemoryDevice device(800, 600);
    poem_text text(24);
    ASSERT_EQ(text.init(&device), gfx::S_OK);
    const text_table& table = text.table();

    const std::set<int> layout[12] = {
        {0, 2, 4, 6, 8, 10}, {1, 3, 5, 7, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 3, 4, 7, 8, 11}, {1, 3, 4, 5, 6, 8, 9},
    };
    for (int page = 0; page < 12; ++page) {
        EXPECT_EQ(filled_columns(table, page), layout[page]) << "page " << page;
        for (const int column : layout[page]) EXPECT_GT(std::strlen(table[page][column]), 0u) << page << "/" << column;
    }
    // The verse of page 2 weaves in the phrases of page 1 where they stand.
    for (const int column : {1, 3, 5, 7, 9}) EXPECT_STREQ(table[2][column], table[1][column]) << column;
    EXPECT_STREQ(table[4][1], "    Anabar VR 2004");

    // A second init writes the same poem again.
    ASSERT_EQ(text.init(&device), gfx::S_OK);
    for (int page = 0; page < 12; ++page) EXPECT_EQ(filled_columns(table, page), layout[page]) << "page " << page;
}

TEST(PoemText, DrawsOneLineForEveryLineOfThePageShown) {
    gfx::RecordingDevice device;
    poem_text text(24);
    ASSERT_EQ(text.init(&device), gfx::S_OK);
    for (const int page : {0, 1, 2, 3, 4, 5, 11, 12, -1}) {
        SCOPED_TRACE(page);
        text._mode = page;
        device.ClearCalls();
        EXPECT_EQ(text.render(&device, nullptr), gfx::S_OK);
        const int lines = page >= 0 && page < 12 ? lines_on_page(text.table(), page) : 0;
        EXPECT_EQ(device.Count("DrawPrimitiveUP"), static_cast<size_t>(lines));
        EXPECT_EQ(text.page, page);
    }
}

// The back-buffer size for the scenes built while it lives; the earlier size comes back.
class screen_size {
public:
    screen_size(int w, int h) : width_(dxscene::width(-1)), height_(dxscene::height(-1)) {
        dxscene::width(w);
        dxscene::height(h);
    }
    ~screen_size() {
        dxscene::width(width_);
        dxscene::height(height_);
    }
    screen_size(const screen_size&) = delete;
    screen_size& operator=(const screen_size&) = delete;

private:
    int width_, height_;
};

struct placing {
    float x, y;
    int line_height;  // the host's when negative
    int font_size;    // the host's when negative
};

struct width_case {
    int width, height;
    std::optional<placing> presentation;  // none: the host's placing
    std::optional<placing> text;          // none: the host's placing, font size 24
};

const width_case width_cases[] = {
    {1024, 768, placing{50, 768 - 75, -1, -1}, placing{350, 150, 40, 24}},
    {800, 600, placing{20, 600 - 50, -1, -1}, placing{220, 100, 30, 24}},
    {640, 480, placing{20, 480 - 50, -1, 16}, placing{170, 75, 25, 20}},
    {1280, 1024, std::nullopt, std::nullopt},
    {320, 240, std::nullopt, std::nullopt},
    {1024, 600, placing{50, 600 - 75, -1, -1}, placing{350, 150, 40, 24}},
};

class PoemPlacing : public testing::TestWithParam<width_case> {};

void PrintTo(const width_case& c, std::ostream* os) { *os << c.width << " x " << c.height; }

TEST_P(PoemPlacing, ByBackBufferWidth) {
    const width_case& c = GetParam();
    const screen_size size(c.width, c.height);
    const dxscene host_scene;  // what the host places a scene at on this screen

    const auto host_or = [](int value, int host_value) { return value < 0 ? host_value : value; };

    const poem_presentation poem;
    const placing want_poem = c.presentation.value_or(placing{host_scene._text_x, host_scene._text_y, -1, -1});
    EXPECT_FLOAT_EQ(poem._text_x, want_poem.x);
    EXPECT_FLOAT_EQ(poem._text_y, want_poem.y);
    EXPECT_EQ(poem._font_size, host_or(want_poem.font_size, host_scene._font_size));
    EXPECT_EQ(poem._line_height, host_scene._line_height);

    const poem_text text(24);
    const placing want_text = c.text.value_or(placing{host_scene._text_x, host_scene._text_y, -1, 24});
    EXPECT_FLOAT_EQ(text._text_x, want_text.x);
    EXPECT_FLOAT_EQ(text._text_y, want_text.y);
    EXPECT_EQ(text._line_height, host_or(want_text.line_height, host_scene._line_height));
    EXPECT_EQ(text._font_size, host_or(want_text.font_size, host_scene._font_size));
    EXPECT_DOUBLE_EQ(text._duration, 8.0);
    EXPECT_EQ(text._repeat, 0);
    EXPECT_EQ(text._count, 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, PoemPlacing, testing::ValuesIn(width_cases),
                         [](const testing::TestParamInfo<width_case>& param) {
                             return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

}  // namespace
