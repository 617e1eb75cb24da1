// CException's bounded message and OSAdapter::String's path conversion.
#include <gtest/gtest.h>

#include <string>

#include "texture/c_exception.h"
#include "texture/os_adapter.h"

TEST(CException, KeepsAShortMessage) {
    const CException e("Unable to load tga a.tga");
    EXPECT_STREQ(e.Message(), "Unable to load tga a.tga");
    EXPECT_STREQ(e.what(), "Unable to load tga a.tga");
}

// Messages keep at most 511 characters: exactly 511 survive, ending in 'E', and 700 are cut to
// their first 511.
TEST(CException, CutsMessagesAt511Characters) {
    std::string exact(511, 'x');
    exact.back() = 'E';
    EXPECT_EQ(CException(exact).Message(), exact);

    std::string longer;
    // The letters a to z repeat, so a cut at the wrong place shows up in the text.
    for (int i = 0; i < 700; ++i) longer.push_back(static_cast<char>('a' + i % 26));
    const CException cut(longer);
    EXPECT_EQ(std::string(cut.Message()), longer.substr(0, 511));

    // A copy must carry the same cut message.
    const CException copy = cut;  // thrown by value: copies keep the text
    EXPECT_EQ(std::string(copy.Message()), longer.substr(0, 511));
}

TEST(OSAdapterString, TurnsEverySeparatorIntoTheSystemOne) {
    EXPECT_EQ(OSAdapter::String("textures/drop.tga"), "textures/drop.tga");
    EXPECT_EQ(OSAdapter::String("textures\\drop.tga"), "textures/drop.tga");
    // Every backslash becomes '/', doubled ones included, while the slashes stay as they are.
    EXPECT_EQ(OSAdapter::String("a\\b/c\\\\d.tga"), "a/b/c//d.tga");
    EXPECT_EQ(OSAdapter::String(""), "");
}

// Two results held at the same time must each keep their own text.
TEST(OSAdapterString, EachResultStaysValid) {
    const std::string first = OSAdapter::String("one\\a.tga");
    const std::string second = OSAdapter::String("two\\b.tga");
    EXPECT_EQ(first, "one/a.tga");
    EXPECT_EQ(second, "two/b.tga");
}

// A path of 1023 characters passes; one of 1024 throws CException with this message.
TEST(OSAdapterString, RefusesPathsOf1024CharactersOrMore) {
    EXPECT_EQ(OSAdapter::String(std::string(1023, 'p')).size(), 1023u);
    try {
        OSAdapter::String(std::string(1024, 'p'));
        FAIL() << "a 1024-character path was accepted";
    } catch (const CException& e) {
        EXPECT_STREQ(e.Message(), "OSAdapter::String too long");
    }
}
