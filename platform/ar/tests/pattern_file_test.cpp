// Pattern files: the layout of the text, reading back what was written, the four
// orientations, loading into the pattern table and the files it refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ar/ar.h"
#include "ar/pattern.h"
#include "ar_test_support.h"

namespace {

using ar_test::scratch_folder;

// Every cell and channel different, so a value in the wrong place shows.
ar::pattern_picture distinct_picture() {
    // Blue, row*16+column, is unique per cell across 0..255, green is its complement, and red
    // mixes the two. So cell (0, 0) has blue 0 and green 255, the values checked below.
    ar::pattern_picture p;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) {
            p.at(row, column, 0) = static_cast<std::uint8_t>(row * 16 + column);        // blue
            p.at(row, column, 1) = static_cast<std::uint8_t>(255 - row * 16 - column);  // green
            p.at(row, column, 2) = static_cast<std::uint8_t>((row * 7 + column * 3) % 256);
        }
    return p;
}

// Reads whitespace-separated integers until the end or the first token that is not a number.
std::vector<int> numbers_in(const std::string& text) {
    std::istringstream in(text);
    std::vector<int> v;
    for (int x = 0; in >> x;) v.push_back(x);
    return v;
}

TEST(PatternFile, TheTextHoldsFourOrientationsOfBlueGreenRedPlanes) {
    scratch_folder folder;
    const ar::pattern_picture upright = distinct_picture();
    const ar::pattern_orientations all = ar::orientations_of(upright);
    std::string error;
    ASSERT_TRUE(ar::write_pattern_file(folder.file("p.patt"), all, error)) << error;
    const std::vector<int> v = numbers_in(ar_test::read_text(folder.file("p.patt")));
    // 3072 values = 4 orientations * 3 planes * 256 cells.
    ASSERT_EQ(v.size(), 4u * 3u * 256u);
    for (int k = 0; k < 4; ++k)
        for (int plane = 0; plane < 3; ++plane)
            for (int row = 0; row < 16; ++row)
                for (int column = 0; column < 16; ++column)
                    ASSERT_EQ(v[static_cast<size_t>(((k * 3 + plane) * 16 + row) * 16 + column)],
                              all[static_cast<size_t>(k)].at(row, column, plane))
                        << k << " " << plane << " " << row << " " << column;
    // Blue comes first: the first value is the top-left cell's blue, the 257th its green.
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[256], 255);

    ar::pattern_orientations back;
    ASSERT_TRUE(ar::read_pattern_file(folder.file("p.patt"), back, error)) << error;
    EXPECT_EQ(back, all);
}

TEST(PatternFile, OrientationsAreQuarterTurnsCounterClockwise) {
    ar::pattern_picture p;
    // A single marked cell traces the turns: (0, 15) goes to (0, 0), then (15, 0), then (15, 15),
    // and a fourth turn returns to the start.
    p.at(0, 15, 2) = 200;  // top-right cell, red
    const ar::pattern_picture turned = ar::turned_counter_clockwise(p);
    EXPECT_EQ(turned.at(0, 0, 2), 200);  // the top-right corner comes to the top-left
    const ar::pattern_orientations all = ar::orientations_of(p);
    EXPECT_EQ(all[0], p);
    EXPECT_EQ(all[1], turned);
    EXPECT_EQ(all[2].at(15, 0, 2), 200);
    EXPECT_EQ(all[3].at(15, 15, 2), 200);
    EXPECT_EQ(ar::turned_counter_clockwise(all[3]), p);
}

TEST(PatternFile, LoadingGivesTheLowestFreeId) {
    scratch_folder folder;
    std::string error;
    ASSERT_TRUE(ar::write_pattern_file(folder.file("p.patt"), ar::orientations_of(distinct_picture()), error));
    const std::string file = folder.file("p.patt");
    std::vector<int> ids;
    // Loading the same file three times is allowed and takes three consecutive ids.
    for (int i = 0; i < 3; ++i) ids.push_back(arLoadPatt(file.c_str()));
    ASSERT_GE(ids[0], 0);
    EXPECT_EQ(ids[1], ids[0] + 1);
    EXPECT_EQ(ids[2], ids[0] + 2);
    EXPECT_GE(arFreePatt(ids[1]), 0);
    // Freeing an id a second time fails. The next load then takes the freed slot, being the lowest
    // free id.
    EXPECT_LT(arFreePatt(ids[1]), 0);  // not loaded any more
    EXPECT_EQ(arLoadPatt(file.c_str()), ids[1]);

    // The table holds AR_PATT_NUM_MAX; the next one is refused, saying so.
    std::vector<int> more;
    // Loads until refused; the refusal message must quote the table size.
    for (int id = 0; (id = arLoadPatt(file.c_str())) >= 0;) more.push_back(id);
    EXPECT_NE(ar::last_error().find(std::to_string(AR_PATT_NUM_MAX)), std::string::npos) << ar::last_error();
    for (int id : more) arFreePatt(id);
    for (int id : ids) arFreePatt(id);
}

TEST(PatternFile, BadFilesAreRefusedNamingTheFileAndTheFault) {
    scratch_folder folder;
    std::ostringstream full, short_of_one, too_big, trailing, flat, word;
    // full cycles 0..249 and is valid. Value 101 (index 100) is 256; the word 'x' sits at index
    // 3000, reported as value 3001. Values are counted from one.
    for (int i = 0; i < 3072; ++i) full << (i % 250) << ' ';
    for (int i = 0; i < 3071; ++i) short_of_one << 7 << ' ';
    for (int i = 0; i < 3072; ++i) too_big << (i == 100 ? 256 : 1) << ' ';
    trailing << full.str() << "5\n";
    for (int i = 0; i < 3072; ++i) flat << 90 << '\n';
    for (int i = 0; i < 3072; ++i) word << (i == 3000 ? "x" : "3") << ' ';
    struct row {
        const char* name;
        std::string text;
        const char* says;
    };
    const std::vector<row> rows = {
        {"short.patt", short_of_one.str(), "ends after 3071 of its 3072 values"},
        {"big.patt", too_big.str(), "value 101 is not a whole number 0..255"},
        {"trailing.patt", trailing.str(), "goes on after"},
        {"flat.patt", flat.str(), "one colour"},
        {"word.patt", word.str(), "value 3001"},
        {"empty.patt", "", "ends after 0"},
    };
    for (const row& r : rows) {
        ar_test::write_text(folder.file(r.name), r.text);
        EXPECT_EQ(arLoadPatt(folder.file(r.name).c_str()), -1) << r.name;
        EXPECT_NE(ar::last_error().find(r.says), std::string::npos) << r.name << ": " << ar::last_error();
        // Every refusal message names the file's full path.
        EXPECT_NE(ar::last_error().find(folder.file(r.name)), std::string::npos) << ar::last_error();
    }
    EXPECT_EQ(arLoadPatt(folder.file("missing.patt").c_str()), -1);
    EXPECT_NE(ar::last_error().find("cannot open"), std::string::npos);
    // A well-formed file still loads.
    ar_test::write_text(folder.file("full.patt"), full.str());
    // The well-formed file still loads, so each refusal above comes from its own fault.
    const int id = arLoadPatt(folder.file("full.patt").c_str());
    EXPECT_GE(id, 0) << ar::last_error();
    arFreePatt(id);
}

}  // namespace
