// Data files read the one way: plain files within their cap, everything else refused at
// once with its reason, nothing ever waiting for a writer.
#include "files/read_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace files {
namespace {

namespace fs = std::filesystem;

// Each test gets a directory named after the process id under the temporary directory, emptied
// before the test and removed after it.
class ReadFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("read-file-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        // Restores rights the permission test took away before removal; the ignored error code
        // covers tests where the file was never made.
        fs::permissions(dir_ / "locked.txt", fs::perms::owner_all, ignored);
        fs::remove_all(dir_);
    }
    // Binary mode keeps embedded NUL bytes as given.
    fs::path write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    fs::path dir_;
};

TEST_F(ReadFile, APlainFileIsReadWhole) {
    // The length is given explicitly so the NUL in the middle is part of the text and must come
    // back intact.
    const std::string text("first line\n\0second\n", 19);
    const read_result read = read_data_file(write("plain.txt", text), 1024, "test file");
    ASSERT_TRUE(read.ok()) << read.why;
    EXPECT_EQ(read.bytes, text);
    EXPECT_TRUE(why_not_a_data_file((dir_ / "plain.txt").string(), 1024, "test file").empty());
}

TEST_F(ReadFile, WhatIsNoPlainFileIsRefusedWithItsReason) {
    struct odd_case {
        const char* what;
        std::function<fs::path()> make;
        const char* why;
    };
    // Each case makes its path, then expects the same reason from both functions and no bytes.
    const odd_case cases[] = {
        {"nothing", [&] { return dir_ / "absent.txt"; }, "no such file"},
        {"a folder", [&] { fs::create_directories(dir_ / "folder"); return dir_ / "folder"; }, "is a directory"},
        {"a FIFO", [&] {
             ::mkfifo((dir_ / "fifo").c_str(), 0600);
             return dir_ / "fifo";
         }, "is a FIFO, not a file"},
        {"a link loop", [&] {
             // Two links naming each other make the open fail with ELOOP.
             fs::create_symlink(dir_ / "loop-b", dir_ / "loop-a");
             fs::create_symlink(dir_ / "loop-a", dir_ / "loop-b");
             return dir_ / "loop-a";
         }, "too many levels of symbolic links"},
        {"a device", [] { return fs::path("/dev/zero"); }, "is a character device, not a file"},
        {"an oversized file", [&] { return write("big.txt", std::string(2048, 'x')); }, "larger than the 1 KiB a test file may be"},
    };
    for (const odd_case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = c.make();
        const read_result read = read_data_file(path.string(), 1024, "test file");
        EXPECT_EQ(read.why, c.why);
        EXPECT_TRUE(read.bytes.empty());
        // Only the absent file may report missing.
        EXPECT_EQ(read.missing, std::string(c.why) == "no such file");
        EXPECT_EQ(why_not_a_data_file(path.string(), 1024, "test file"), c.why);
    }
}

TEST_F(ReadFile, AFileItsOwnerCannotReadSaysSo) {
    // Root's reads ignore permission bits, so the refusal cannot be met there.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const fs::path locked = write("locked.txt", "secret");
    fs::permissions(locked, fs::perms::none);
    EXPECT_EQ(read_data_file(locked.string(), 1024, "test file").why, "permission denied");
}

TEST_F(ReadFile, CapsAreNamedInMebibytesWhenWhole) {
    // One byte over a cap of exactly 1 MiB, so the message names it in mebibytes.
    const fs::path file = write("two.bin", std::string((std::size_t{1} << 20) + 1, 'x'));
    EXPECT_EQ(read_data_file(file.string(), std::size_t{1} << 20, "program file").why,
              "larger than the 1 MiB a program file may be");
}

TEST(Escaped, ShowsPrintableBytesAndEscapesTheRest) {
    EXPECT_EQ(escaped("plain text"), "plain text");
    // NUL becomes \x00, ESC \x1b, "[31m" stays, the backslash becomes \x5c and 0xff becomes \xff.
    EXPECT_EQ(escaped(std::string("a\0b\x1b[31m\\\xff", 10)), "a\\x00b\\x1b[31m\\x5c\\xff");
    // With most = 3 only "abc" is shown, followed by the cut mark.
    EXPECT_EQ(escaped("abcdef", 3), "abc...");
}

}  // namespace
}  // namespace files
