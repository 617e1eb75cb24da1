// The fixed tables: which cells of which page hold a line, and the key words that pages 1
// and 2 share.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "text_roundup.h"
#include "text_test_support.h"
#include "text_tavo.h"
#include "text_vez.h"
#include "text_web3d.h"

namespace {

using columns = std::set<int>;

// pages is indexed by page number, and each entry is the set of line columns that must be non-null
// on that page.
struct layout_case {
    const char* name;
    std::function<std::unique_ptr<dxscene>()> build;
    std::vector<columns> pages;  // the columns holding a line, page by page; later pages empty
};

// tavo, vez and web3d share text_page_scene, but roundup derives straight from dxscene and needs
// its own cast; a scene of neither kind makes the reference cast throw.
const text_table& table_of(const dxscene& scene) {
    if (const auto* s = dynamic_cast<const text_page_scene*>(&scene)) return s->table;
    return dynamic_cast<const text_roundup&>(scene).table;
}

// Returns the columns of one page whose cells are non-null, scanning all 12.
columns used_columns(const text_table& table, int page) {
    columns used;
    for (int column = 0; column < 12; ++column)
        if (table[page][column]) used.insert(column);
    return used;
}

const columns all_but_last = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// tavo fills 5 pages, vez and web3d 6, with the address alone in column 11 of page 5, and roundup
// 10. All later pages must stay empty.
std::vector<layout_case> layouts() {
    return {
        {"tavo",
         [] { return std::make_unique<text_tavo>(); },
         {{0, 2, 4, 6, 8, 10}, {1, 3, 5, 7, 9}, all_but_last, {0, 3, 4, 7, 8, 11}, {1, 6, 8, 9}}},
        {"vez",
         [] { return std::make_unique<text_vez>(); },
         {{1, 3, 5, 7, 9, 11}, {1, 3, 5, 7, 9}, all_but_last, {0, 3, 4, 7, 8, 11}, {1, 6, 8, 9}, {11}}},
        {"web3d",
         [] { return std::make_unique<text_web3d>(); },
         {{1, 3, 5, 7, 9, 11}, {1, 3, 5, 7, 9}, all_but_last, {0, 3, 4, 7, 8, 11}, {1, 6, 8, 9}, {11}}},
        {"roundup",
         [] { return std::make_unique<text_roundup>(); },
         {{11}, {3, 9}, {2, 4}, {4, 7}, {6, 8}, {2, 4}, {3, 9}, {4, 7}, {6, 8}, {2, 4}}},
    };
}

// Pages past a case's list must have no cells at all, and every cell that is set must hold at
// least one byte.
TEST(TextTables, EveryPageHoldsItsLinesInTheirColumnsAndTheOtherPagesAreEmpty) {
    for (const layout_case& c : layouts()) {
        SCOPED_TRACE(c.name);
        const auto scene = c.build();
        const text_table& table = table_of(*scene);
        for (int page = 0; page < 12; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            const columns expected = page < static_cast<int>(c.pages.size()) ? c.pages[page] : columns{};
            EXPECT_EQ(used_columns(table, page), expected);
            for (const int column : used_columns(table, page)) EXPECT_GT(std::strlen(table[page][column]), 0u);
        }
    }
}

// EXPECT_EQ on const char* compares pointers, so columns 1, 3, 5, 7 and 9 of pages 1 and 2 must be
// the very same string object. The cell before each must differ, for example null on page 1 but
// set on page 2.
TEST(TextTables, PagesOneAndTwoShareTheirKeyWords) {
    for (const layout_case& c : layouts()) {
        if (std::string(c.name) == "roundup") continue;  // questions and answers, no key words
        SCOPED_TRACE(c.name);
        const auto scene = c.build();
        const text_table& table = table_of(*scene);
        for (const int column : {1, 3, 5, 7, 9}) {
            EXPECT_EQ(table[1][column], table[2][column]) << "column " << column << " is not the same string";
            // The words stand inside sentences: the lines around them are not key words.
            EXPECT_NE(table[2][column - 1], table[1][column - 1]);
        }
    }
}

// These are the cells that hold each scene's web or contact address: two on tavo's page 4, column
// 11 of page 5 for vez and web3d, and column 11 of page 0 for roundup.
TEST(TextTables, TheWebAndContactAddressesArePlaceholders) {
    text_tavo tavo;
    text_vez vez;
    text_web3d web3d;
    text_roundup roundup;
    for (const char* address : {tavo.table[4][8], tavo.table[4][9], vez.table[5][11], web3d.table[5][11], roundup.table[0][11]})
        EXPECT_NE(std::string(address).find("example.org"), std::string::npos) << address;
}

// strlen counts bytes, so a line with multi-byte UTF-8 characters reaches the 60 limit with fewer
// characters.
TEST(TextTables, NoLineIsTooLongForItsPage) {
    // The host text scene draws each line once, without wrapping, on a window 800 pixels wide.
    for (const layout_case& c : layouts()) {
        SCOPED_TRACE(c.name);
        const auto scene = c.build();
        const text_table& table = table_of(*scene);
        for (int page = 0; page < 12; ++page)
            for (const int column : used_columns(table, page)) {
                EXPECT_LE(std::strlen(table[page][column]), 60u) << table[page][column];
                EXPECT_EQ(std::strpbrk(table[page][column], "\n\t"), nullptr) << table[page][column];
            }
    }
}

// A presenter's own file, "text/NAME.txt" in the data root, over each table.

// The table's cells as strings, so tables of two scenes compare by their text.
std::vector<std::string> cells_of(const dxscene& scene) {
    // Flattens page by page, so cell [p][l] sits at index p * 12 + l. A null cell becomes
    // "(none)", which keeps it distinct from an empty string.
    std::vector<std::string> cells;
    const text_table& table = table_of(scene);
    for (const auto& page : table)
        for (const char* line : page) cells.push_back(line ? line : "(none)");
    return cells;
}

// The scene's cells as a data root without a presenter's file leaves them.
std::vector<std::string> built_in_cells(const layout_case& c) {
    // The fresh root has no text file, so the constructor finds no presenter lines. The cells are
    // copied before the root is restored.
    text_test::scratch_root bare;
    return cells_of(*c.build());
}

// The file names cells as "page.line = text". It skips the "#" line and empties cell 3.0 through
// "3.0 =" with no text. Cell 4.6 is index 4 * 12 + 6 = 54, and no message may be printed.
TEST(PresenterTextFiles, SetTheLinesTheyNameAndLeaveTheRest) {
    for (const layout_case& c : layouts()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> built_in = built_in_cells(c);
        text_test::scratch_root root;
        root.write(std::string("text/") + c.name + ".txt", "# mine\n4.6 = Jana Nov\xC3\xA1kov\xC3\xA1\n3.0 =\n");
        testing::internal::CaptureStderr();
        const auto scene = c.build();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        std::vector<std::string> expected = built_in;
        expected[4 * 12 + 6] = "Jana Nov\xC3\xA1kov\xC3\xA1";
        expected[3 * 12 + 0] = "(none)";
        EXPECT_EQ(cells_of(*scene), expected);
    }
}

TEST(PresenterTextFiles, ABadFileSaysWhichLineAndTheBuiltInTextIsShown) {
    for (const layout_case& c : layouts()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> built_in = built_in_cells(c);
        text_test::scratch_root root;
        const std::string file = std::string("text/") + c.name + ".txt";
        root.write(file, "4.6 = Jana\n4.13 = out of the table\n");
        testing::internal::CaptureStderr();
        const auto scene = c.build();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "tavo: presenter text \"" + (root.path() / file).string() +
                            "\" line 2: \"4.13\": pages and lines run from 0 to 11; \"" + c.name +
                            "\" shows its built-in text\n");
        EXPECT_EQ(cells_of(*scene), built_in);
    }
}

// The files the sample data root ships say what the built-in tables say, so a presenter
// starts from the text they see.
TEST(PresenterTextFiles, TheSampleFilesReadCleanlyAndMatchTheBuiltInText) {
    // TAVO_SAMPLE_TEXT_DIR points at the shipped samples. Each one is copied into a fresh root
    // under text/ and must load with no message and leave every cell as built.
    for (const layout_case& c : layouts()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> built_in = built_in_cells(c);
        text_test::scratch_root root;
        std::filesystem::create_directories(root.path() / "text");
        const std::string name = std::string(c.name) + ".txt";
        std::filesystem::copy_file(std::filesystem::path(TAVO_SAMPLE_TEXT_DIR) / name, root.path() / "text" / name);
        testing::internal::CaptureStderr();
        const auto scene = c.build();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(cells_of(*scene), built_in);
    }
}

}  // namespace
