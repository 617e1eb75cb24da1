// A presenter's text file: what it sets over the built-in text, the lines it refuses (and
// the whole file with them), and files that are no plain file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/loc.h"
#include "host/presenter_text.h"
#include "host/text_table.h"

namespace {

namespace fs = std::filesystem;

// A short name for the parser, which returns the settings and writes any refusal into fault.
host::presenter_text parsed(const std::string& bytes, host::presenter_text::fault* fault) {
    return host::presenter_text::parse(bytes, fault);
}

TEST(PresenterText, SetsTheCellsItNamesAndLeavesTheRest) {
    host::presenter_text::fault fault;
    // The sample holds what the reader must skip or trim: a UTF-8 byte order mark, a # note, a
    // blank line, CRLF endings, spaces around key and value, and quotes that keep the spaces
    // inside them.
    const host::presenter_text text = parsed(
        "\xEF\xBB\xBF# a note\r\n"
        "\n"
        "4.6 = Jana Nov\xC3\xA1kov\xC3\xA1\r\n"
        "  4.8=Universit\xC3\xA4t Wien  \n"
        "4.9 = \"  Brno \"\n"
        "0.1 =\n"
        "11.11 = the last cell\n"
        "authors = J. Nov\xC3\xA1kov\xC3\xA1",
        &fault);
    ASSERT_EQ(fault.why, "");
    // Six settings: the five cells 4.6, 4.8, 4.9, 0.1 and 11.11, plus the caption authors; the
    // note and the blank line count for nothing.
    EXPECT_EQ(text.settings(), 6u);

    text_table table;
    // The cells start cleared and two of them then get built-in text, so apply's effect on cells
    // it sets and cells it leaves can both be seen.
    clear_table(table);
    table[0][1] = "built in";
    table[4][1] = "the title";
    text.apply(table);
    EXPECT_STREQ(table[4][6], "Jana Nov\xC3\xA1kov\xC3\xA1");
    EXPECT_STREQ(table[4][8], "Universit\xC3\xA4t Wien");
    EXPECT_STREQ(table[4][9], "  Brno ");
    EXPECT_STREQ(table[11][11], "the last cell");
    EXPECT_EQ(table[0][1], nullptr) << "an empty text blanks the line";
    EXPECT_STREQ(table[4][1], "the title") << "a cell the file does not set keeps its text";

    // caption gives the file's text for a caption the file sets, and otherwise the fallback passed
    // in, even a null one.
    EXPECT_STREQ(text.caption("authors", "built in"), "J. Nov\xC3\xA1kov\xC3\xA1");
    EXPECT_STREQ(text.caption("title", "built in"), "built in");
    EXPECT_EQ(text.caption("theme", nullptr), nullptr);
}

TEST(PresenterText, ALineItCannotReadLeavesTheWholeFileAsideAndSaysWhich) {
    using namespace std::string_literals;
    struct refusal {
        std::string bytes;
        int line;
        const char* said;  // a part of the reason
    };
    // Each case gives the line at fault, counted from 1, and a part of the reason; "4.6 = caf" is
    // 9 bytes, so \xE9 is byte 10, and two leading spaces make it byte 12, so bytes count from the
    // line's start before trimming.
    const refusal cases[] = {
        {"4.6 = me\nno equals sign\n"s, 2, "no \"=\""},
        {"4.12 = x\n"s, 1, "\"4.12\": pages and lines run from 0 to 11"},
        {"12.0 = x\n"s, 1, "pages and lines run from 0 to 11"},
        {"-1.0 = x\n"s, 1, "pages and lines run from 0 to 11"},
        {"4.6 = me\n# note\n4.6 = you\n"s, 3, "4.6 set a second time"},
        {"authors = a\nauthors = b\n"s, 2, "authors set a second time"},
        {"colour = red\n"s, 1, "\"colour\" is no caption (display, title, sub, authors, theme, affiliation)"},
        {"= x\n"s, 1, "\"\" is no caption"},
        {"4.6 = caf\xE9\n"s, 1, "not UTF-8 (byte 10 of the line)"},
        {"  4.6 = caf\xE9\n"s, 1, "not UTF-8 (byte 12 of the line)"},
        {"4.6 = \xC0\xAF overlong\n"s, 1, "not UTF-8"},
        {"4.6 = \xED\xA0\x80 surrogate\n"s, 1, "not UTF-8"},
        {"4.6 = cut \xE2\x82"s, 1, "not UTF-8"},
        {"4.6 = bell\a\n"s, 1, "a control character"},
        {"4.6 = tab\tinside\n"s, 1, "a control character"},
        {"4.6 = nul\0inside\n"s, 1, "a control character"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.bytes);
        host::presenter_text::fault fault;
        const host::presenter_text text = parsed(c.bytes, &fault);
        // One refused line leaves the whole file empty, not just that line.
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(fault.line, c.line);
        EXPECT_NE(fault.why.find(c.said), std::string::npos) << fault.why;
    }

    host::presenter_text::fault fault;
    // The limit applies to the text after "4.6 = ": one byte over it is refused, and exactly the
    // limit is read.
    EXPECT_TRUE(parsed("4.6 = " + std::string(host::presenter_text_max_line + 1, 'x'), &fault).empty());
    EXPECT_NE(fault.why.find("longer than the 240 bytes a line may show"), std::string::npos) << fault.why;
    EXPECT_FALSE(parsed("4.6 = " + std::string(host::presenter_text_max_line, 'x'), &fault).empty());

    EXPECT_TRUE(parsed(std::string(host::presenter_text_max_bytes + 1, '#'), &fault).empty());
    EXPECT_EQ(fault.line, 0);
    EXPECT_NE(fault.why.find("larger than the 64 KiB"), std::string::npos) << fault.why;
}

// A data root of the test's own, with its "text" folder.
struct PresenterTextFile : ::testing::Test {
    // Points the host's data root at a fresh directory named after the test and the process,
    // removing any copy left from an earlier run; TearDown puts the old root back.
    void SetUp() override {
        saved = host::data_root();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("tavo-presenter-text-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "text");
        host::set_data_root(root.string());
    }
    void TearDown() override {
        host::set_data_root(saved);
        fs::remove_all(root);
    }
    void write(const std::string& name, const std::string& text) const {
        // Binary mode, so the bytes reach the file unchanged.
        std::ofstream(root / "text" / name, std::ios::binary) << text;
    }
    // What reading presentation `name` says on standard error.
    std::string said_reading(const std::string& name, const host::presenter_text** text) const {
        ::testing::internal::CaptureStderr();
        *text = &host::presenter_text_of(name);
        // Capture starts before presenter_text_of runs, so whatever the read writes to standard
        // error is returned.
        return ::testing::internal::GetCapturedStderr();
    }
    std::string saved;
    fs::path root;
};

TEST_F(PresenterTextFile, IsReadOnceAndSharedByEveryScene) {
    write("vez.txt", "4.6 = Jana\n");
    const host::presenter_text* first = nullptr;
    EXPECT_EQ(said_reading("vez", &first), "");
    EXPECT_EQ(host::presenter_text_path("vez"), (root / "text" / "vez.txt").string());
    // The file changes on disk after the first read, yet the second read must give the first text
    // and the very same object.
    write("vez.txt", "4.6 = changed on disk\n");
    const host::presenter_text* second = nullptr;
    EXPECT_EQ(said_reading("vez", &second), "");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second->caption("none", "fallback"), "fallback");
    text_table table;
    clear_table(table);
    second->apply(table);
    EXPECT_STREQ(table[4][6], "Jana");
}

// Six ways a file can fail: a repeated cell, no file, a directory, a FIFO, a symbolic link to
// itself, and a file over the size limit.
TEST_F(PresenterTextFile, AMissingOrBadFileSaysSoOnceAndGivesTheBuiltInText) {
    write("vez.txt", "4.6 = Jana\n4.6 = again\n");
    fs::create_directories(root / "text" / "folder.txt");
    ASSERT_EQ(::mkfifo((root / "text" / "fifo.txt").c_str(), 0600), 0);
    fs::create_symlink("loop.txt", root / "text" / "loop.txt");
    write("huge.txt", std::string(host::presenter_text_max_bytes + 1, '#'));

    struct file_case {
        const char* name;
        const char* said;  // a part of the one line
    };
    const file_case cases[] = {
        {"vez", "vez.txt\" line 2: 4.6 set a second time; \"vez\" shows its built-in text\n"},
        {"absent", "tavo: note: no presenter text"},
        {"folder", "folder.txt\": is a directory; \"folder\" shows its built-in text\n"},
        {"fifo", "fifo.txt\": is a FIFO, not a file;"},
        {"loop", "loop.txt\": too many levels of symbolic links;"},
        {"huge", "huge.txt\": larger than the 64 KiB a text file may be;"},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.name);
        const host::presenter_text* text = nullptr;
        const std::string said = said_reading(c.name, &text);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find(root.string()), std::string::npos) << "the line names the file: " << said;
        // Each failure is one line on standard error, and it yields the built-in text, an empty
        // presenter_text.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_TRUE(text->empty());
        EXPECT_EQ(said_reading(c.name, &text), "") << "said once";
    }
}

// With an empty data root there is no file to look for: the result is empty, nothing is written,
// and the old root is restored afterwards.
TEST(PresenterTextWithoutRoot, IsEmptyAndSaysNothing) {
    const std::string saved = host::data_root();
    host::set_data_root("");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(host::presenter_text_of("vez").empty());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    host::set_data_root(saved);
}

}  // namespace
