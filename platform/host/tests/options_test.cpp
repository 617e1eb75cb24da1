// Option texts, named options, pointer options and scenes kept by name.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/dvstring.h"
#include "host/dxscene.h"
#include "probe_scene.h"

namespace {

// One case of process: the text, the number of pairs it should report as set, and the options
// expected afterwards.
struct process_case {
    const char* text;
    int set;
    std::map<std::string, std::string> options;
};

TEST(Options, ProcessParsesBlankSeparatedPairs) {
    // Blanks, tabs and newlines separate pairs; quotes let a value hold a blank and are dropped; a
    // bare name gets the value 1; a pair without a name is not counted; a repeated name counts
    // each time it is set.
    const process_case cases[] = {
        {"lecture=tavo", 1, {{"lecture", "tavo"}}},
        {"  mesh=circle   factor=0.2 distort=1 ", 3, {{"mesh", "circle"}, {"factor", "0.2"}, {"distort", "1"}}},
        {"title=\"Tavo 2004\" kit=pl", 2, {{"title", "Tavo 2004"}, {"kit", "pl"}}},
        {"menu", 1, {{"menu", "1"}}},
        {"empty=", 1, {{"empty", ""}}},
        {"=orphan", 0, {}},
        {"", 0, {}},
        {"a=1\tb=2\nc=3", 3, {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"x=1 x=2", 2, {{"x", "2"}}},  // the later value wins
    };
    for (const auto& c : cases) {
        probe_scene scene;
        EXPECT_EQ(scene.process(c.text), c.set) << c.text;
        for (const auto& [name, value] : c.options) {
            ASSERT_NE(scene.opt(name.c_str()), nullptr) << c.text << ": " << name;
            EXPECT_STREQ(scene.opt(name.c_str()), value.c_str()) << c.text;
        }
    }
    probe_scene scene;
    // Null text sets nothing and reports zero.
    EXPECT_EQ(scene.process(nullptr), 0);
}

TEST(Options, ProcessReplacesOnlyTheNamedOptions) {
    probe_scene lecture;
    lecture.opt("type", "lecture");
    lecture.opt("lecture", "vez");
    lecture.process("lecture=tavo");
    EXPECT_STREQ(lecture.opt("lecture"), "tavo");
    EXPECT_STREQ(lecture.opt("type"), "lecture");
    // is holds only for an exact match with the stored value; a missing option or a null value
    // gives 0.
    EXPECT_EQ(lecture.is("lecture", "tavo"), 1);
    EXPECT_EQ(lecture.is("lecture", "vez"), 0);
    EXPECT_EQ(lecture.is("missing", "x"), 0);
    EXPECT_EQ(lecture.is("lecture", nullptr), 0);
}

TEST(Options, SetReadAndRemove) {
    probe_scene scene;
    EXPECT_EQ(scene.opt("text"), nullptr);
    // Setting returns the stored text; setting null afterwards removes the option.
    const char* stored = scene.opt("text", scene.fm("text/%s", "vez"));
    EXPECT_STREQ(stored, "text/vez");
    EXPECT_STREQ(scene.opt("text"), "text/vez");
    scene.opt("text", nullptr);
    EXPECT_EQ(scene.opt("text"), nullptr);
}

TEST(Options, PointerOptionsAndScenesByName) {
    probe_scene scene, bulb, registered;
    int value = 3;
    EXPECT_EQ(scene.poption("value", &value), &value);
    EXPECT_EQ(scene.poption("value"), &value);
    EXPECT_EQ(scene.popt("value"), &value);
    scene.popt("tavo(x)", &bulb);
    EXPECT_EQ(static_cast<dxscene*>(scene.popt("tavo(x)")), &bulb);
    EXPECT_EQ(scene.sc("scene/0", &bulb), &bulb);
    EXPECT_EQ(scene.sc("scene/0", nullptr), &bulb);  // null reads
    // lst keeps scenes by name as well; an unknown name gives null.
    EXPECT_EQ(scene.lst("bulb", &bulb), &bulb);
    EXPECT_EQ(scene.lst("bulb"), &bulb);
    EXPECT_EQ(scene.lst("water"), nullptr);

    dvscene::declare("test/text", &registered, 0);
    scene.opt("text", "test/text");
    // scr takes the option's value as a declared name: text is test/text, which was declared for
    // registered.
    EXPECT_EQ(scene.scr("text"), &registered);
    EXPECT_EQ(scene.scr("missing"), nullptr);
    // Declaring the name again with null keeps the global declaration from pointing at this test's
    // local scene once it is gone.
    dvscene::declare("test/text", nullptr, 0);
}

TEST(Options, PropagateReachesTheChildrenToTheDepthAsked) {
    struct counted : probe_scene {
        int changes = 0;
        void changed() override { ++changes; }
    };
    counted top, child, grandchild;
    top._scenes[2] = &child;
    child._scenes[0] = &grandchild;
    child._scenes[1] = &top;  // a loop is visited once
    // Depth 0 reaches the top scene only, depth 1 its children too, and -1 every depth: top, child
    // and grandchild make 3, the loop back to top adding none.
    EXPECT_EQ(top.propagate("distort=1", 0), 1);
    EXPECT_EQ(child.opt("distort"), nullptr);
    EXPECT_EQ(top.propagate("mesh=circle", -1), 3);
    EXPECT_STREQ(grandchild.opt("mesh"), "circle");
    // Top changed once for each of the two propagations so far, the grandchild only for the
    // unlimited one.
    EXPECT_EQ(top.changes, 2);
    EXPECT_EQ(grandchild.changes, 1);
    EXPECT_EQ(top.propagate("distort=2", 1), 2);
    EXPECT_STREQ(child.opt("distort"), "2");
    EXPECT_EQ(grandchild.opt("distort"), nullptr);
}

TEST(Dvstring, ComparesWithCStrings) {
    const dvstring vez("vez");
    EXPECT_TRUE(vez == "vez");
    EXPECT_FALSE(vez == "tavo");
    EXPECT_FALSE(vez == nullptr);
    const dvstring none(nullptr);
    EXPECT_TRUE(none == nullptr);
    // A null string equals only null, not the empty string.
    EXPECT_FALSE(none == "");
    EXPECT_TRUE(dvstring("") == "");
}

TEST(Text, HelpersFormatAndCompare) {
    // Four bytes packed alpha first: 180, 133, 197 and 235 are 0xB4, 0x85, 0xC5 and 0xEB.
    EXPECT_EQ(dxscene::argb(180, 133, 197, 235), 0xB485C5EBu);
    EXPECT_EQ(dxscene::argb(300, -5, 255, 0), 0xFF00FF00u);  // kept within 0..255
    // check matches both device and value; a null device gives 0.
    EXPECT_EQ(dxscene::check("key", "space", "key", "space"), 1);
    EXPECT_EQ(dxscene::check("key", "return", "key", "space"), 0);
    EXPECT_EQ(dxscene::check(nullptr, "space", "key", "space"), 0);
    // Both fm results are read only after the second call, so the first must not be overwritten by
    // the second.
    const char* first = dxscene::fm("%s: %s", "key", "space");
    const char* second = dxscene::fm("%d%%", 50);
    EXPECT_STREQ(first, "key: space");  // still valid after the next call
    EXPECT_STREQ(second, "50%");

    text_table table;
    clear_table(table);
    table[1][3] = "three";
    table[1][5] = "five";
    // Only the labelled columns of the row count: three and five make two lines.
    EXPECT_EQ(lines_on_page(table, 1), 2);
    dxscene::clear(table);
    EXPECT_EQ(lines_on_page(table, 1), 0);
}

}  // namespace
