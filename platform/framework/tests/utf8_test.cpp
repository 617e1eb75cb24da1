// Decoding UTF-8 (framework/utf8.h): every length of sequence, and malformed bytes as one
// replacement character each, with decoding going on after them.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "framework/utf8.h"

namespace framework {
namespace {

TEST(Utf8, DecodesEachLengthAndReplacesWhatIsMalformed) {
    constexpr char32_t bad = 0xFFFD;
    struct Case {
        const char* name;
        std::string_view text;
        std::vector<char32_t> characters;
    };
    const Case cases[] = {
        {"nothing", "", {}},
        {"ASCII", "Hi!", {U'H', U'i', U'!'}},
        {"two bytes", "\xC3\xA9t\xC3\xA9", {0xE9, U't', 0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"a lone continuation byte", "a\x80z", {U'a', bad, U'z'}},
        {"a byte no sequence starts with", "\xFF" "a", {bad, U'a'}},
        {"a sequence cut by the end", "a\xE2\x82", {U'a', bad, bad}},
        {"a sequence cut by a character", "\xC3" "A", {bad, U'A'}},
        {"a zero byte", std::string_view("a\0b", 3), {U'a', 0, U'b'}},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.characters) << c.name;
}

}  // namespace
}  // namespace framework
