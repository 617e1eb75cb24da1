// Keeping an answer as a line: bounded, whole characters, one line.
#include <gtest/gtest.h>

#include <string>

#include "script_lines.h"

namespace {

// Each case gives a buffer size and the bytes copy_line must keep: at most size minus one, cut
// back to the start of any UTF-8 character that would not fit whole. For example "abcdef" plus the
// 2-byte é is 8 bytes, but size 8 leaves room for only 7, so the é is dropped and 6 bytes stay.
TEST(ScriptLines, CopiesAreBoundedAndNeverSplitACharacter) {
    struct copy_case {
        const char* what;
        std::string text;
        std::size_t size;
        std::string kept;
    };
    const std::string e_acute = "\xC3\xA9";            // 2 bytes
    const std::string euro = "\xE2\x82\xAC";            // 3 bytes
    const std::string smile = "\xF0\x9F\x98\x80";        // 4 bytes
    const copy_case cases[] = {
        {"fits", "abc", 8, "abc"},
        {"exactly fills", "abcdefg", 8, "abcdefg"},
        {"one too long", "abcdefgh", 8, "abcdefg"},
        {"empty", "", 8, ""},
        {"two-byte character across the cut", "abcdef" + e_acute, 8, "abcdef"},
        {"two-byte character fits", "abcde" + e_acute, 8, "abcde" + e_acute},
        {"three-byte character across the cut", "abcde" + euro, 8, "abcde"},
        {"four-byte character across the cut", "abc" + smile + "x", 6, "abc"},
        {"four-byte character fits", "ab" + smile + "x", 7, "ab" + smile},
        {"line breaks and tabs become blanks", "a\nb\r\nc\td", 16, "a b  c d"},
        {"511 of 600", std::string(600, 'q'), tavo_text::script_line_size, std::string(511, 'q')},
    };
    for (const copy_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Four '#' bytes past the given size catch any write beyond it, and c_str() reads only up
        // to the terminator that copy_line writes.
        std::string buffer(c.size + 4, '#');
        const std::size_t copied = tavo_text::copy_line(buffer.data(), c.size, c.text.c_str());
        EXPECT_EQ(copied, c.kept.size());
        EXPECT_EQ(std::string(buffer.c_str()), c.kept);
        EXPECT_EQ(buffer.substr(c.size), "####") << "wrote past the buffer";
    }
}

// Cells are numbered 0 to 143 across the 12 by 12 table, so cell 143 is [11][11] and cell 12 is
// [1][0]. No line lands in cells 0 to 11, so page 0 counts none.
TEST(ScriptLines, OnlyTheCellsOfTheTableTakeLines) {
    tavo_text::clear_script_lines();
    EXPECT_FALSE(tavo_text::keep_script_line(-1, "x"));
    EXPECT_FALSE(tavo_text::keep_script_line(144, "x"));
    EXPECT_FALSE(tavo_text::keep_script_line(0, nullptr));
    EXPECT_TRUE(tavo_text::keep_script_line(143, "last"));
    EXPECT_TRUE(tavo_text::keep_script_line(12, "page 1"));
    const text_table& table = tavo_text::script_table();
    EXPECT_STREQ(table[11][11], "last");
    EXPECT_STREQ(table[1][0], "page 1");
    EXPECT_EQ(lines_on_page(table, 0), 0);
    tavo_text::clear_script_lines();
    EXPECT_EQ(table[11][11], nullptr);
}

}  // namespace
