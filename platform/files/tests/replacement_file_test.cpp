/*
 * Tests ReplacementFile and WriteWholeFile against a real file system: each test runs in a fresh
 * temporary directory that is made the working directory, writes through the path the object hands
 * out, then checks the target's bytes, its access rights and what the directory holds afterwards.
 * Cases cover the target changing only at commit, giving up by discard or destruction, two writers
 * of one target, devices written in place, symbolic links, an unusable directory, and full or
 * read-only disks mounted through SmallDisk where mounting is allowed.
 */
#include "files/replacement_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <set>
#include <sstream>

#include "small_disk.h"

namespace files {
namespace {

namespace fs = std::filesystem;

// Binary and truncating, so NUL bytes are kept and older content is gone.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A sorted set of names, so a left-behind temporary file shows up as an extra entry.
std::set<std::string> Listing(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

// Each test works in a fresh directory of its own, made its working directory.
class ReplacementFileTest : public ::testing::Test {
protected:
    // The previous working directory is remembered for restoring; mkdtemp fills in the XXXXXX of
    // the writable array in place to give a unique directory.
    ReplacementFileTest() : previous_(fs::current_path()) {
        char name[] = "/tmp/replacement-file-XXXXXX";
        scratch_ = ::mkdtemp(name);
        fs::current_path(scratch_);
    }
    // Leaves the scratch directory before removing it, so the process is not left in a deleted
    // directory.
    ~ReplacementFileTest() override {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    fs::path previous_;
    fs::path scratch_;
};

TEST_F(ReplacementFileTest, TheTargetChangesOnlyAtCommitAndKeepsItsAccessRights) {
    WriteBytes("movie.avi", "old movie");
    fs::permissions("movie.avi", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string error;
    const std::unique_ptr<ReplacementFile> file = ReplacementFile::Create("movie.avi", &error);
    ASSERT_NE(file, nullptr) << error;
    EXPECT_FALSE(file->WritesDirectly());
    EXPECT_NE(file->WritePath(), fs::path("movie.avi"));
    // An empty parent for a relative name means the temporary sits in the working directory,
    // beside the target.
    EXPECT_EQ(file->WritePath().parent_path(), fs::path()) << "beside the target, in the same directory";
    EXPECT_TRUE(fs::exists(file->WritePath()));
    // Create has already made the temporary file, empty.
    EXPECT_EQ(fs::file_size(file->WritePath()), 0u);

    // Writing straight to WritePath, not through Write; the target must stay untouched until
    // Commit.
    WriteBytes(file->WritePath(), "new movie, longer");
    EXPECT_EQ(ReadBytes("movie.avi"), "old movie");

    ASSERT_TRUE(file->Commit(&error)) << error;
    EXPECT_EQ(ReadBytes("movie.avi"), "new movie, longer");
    // The rights were copied onto the temporary at Create and arrive with the rename.
    EXPECT_EQ(fs::status("movie.avi").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The rename consumed the temporary, so only the target remains.
    EXPECT_EQ(Listing("."), std::set<std::string>{"movie.avi"});
}

TEST_F(ReplacementFileTest, GivingUpLeavesTheTargetAsItWasAndNoTemporaryFile) {
    struct Case {
        const char* what;
        bool oldFile;
        bool discard;  // else the object is only destroyed
    };
    for (const Case c : {Case{"discarded", true, true}, Case{"destroyed", true, false},
                         Case{"discarded, no older file", false, true}, Case{"destroyed, no older file", false, false}}) {
        SCOPED_TRACE(c.what);
        fs::remove("movie.avi");
        if (c.oldFile) WriteBytes("movie.avi", std::string("old\0movie", 9));
        {
            std::string error;
            const std::unique_ptr<ReplacementFile> file = ReplacementFile::Create("movie.avi", &error);
            ASSERT_NE(file, nullptr) << error;
            WriteBytes(file->WritePath(), "half a movie");
            if (c.discard) file->Discard();
        }
        if (c.oldFile) {
            EXPECT_EQ(ReadBytes("movie.avi"), std::string("old\0movie", 9));
            EXPECT_EQ(Listing("."), std::set<std::string>{"movie.avi"});
        } else {
            // With no older file, giving up leaves nothing behind, not even an empty target.
            EXPECT_TRUE(Listing(".").empty());
        }
    }
}

TEST_F(ReplacementFileTest, TwoWritersOfOneTargetGetFilesOfTheirOwn) {
    std::string error;
    const std::unique_ptr<ReplacementFile> first = ReplacementFile::Create("movie.avi", &error);
    const std::unique_ptr<ReplacementFile> second = ReplacementFile::Create("movie.avi", &error);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Random tags and exclusive creation give each writer its own temporary.
    EXPECT_NE(first->WritePath(), second->WritePath());
}

TEST_F(ReplacementFileTest, ADeviceIsWrittenDirectlyAndNeverReplaced) {
    std::string error;
    // /dev/null exists and is not a regular file, so it is written in place and Commit has nothing
    // to rename.
    const std::unique_ptr<ReplacementFile> file = ReplacementFile::Create("/dev/null", &error);
    ASSERT_NE(file, nullptr) << error;
    EXPECT_TRUE(file->WritesDirectly());
    EXPECT_EQ(file->WritePath(), fs::path("/dev/null"));
    EXPECT_TRUE(file->Commit(&error));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(ReplacementFileTest, ALinkKeepsPointingAtTheFileItNames) {
    fs::create_directory("movies");
    WriteBytes("movies/real.avi", "old");
    // The temporary must be made beside movies/real.avi, so the rename replaces the file the link
    // names and not the link.
    fs::create_symlink("movies/real.avi", "link.avi");
    std::string error;
    const std::unique_ptr<ReplacementFile> file = ReplacementFile::Create("link.avi", &error);
    ASSERT_NE(file, nullptr) << error;
    WriteBytes(file->WritePath(), "new");
    ASSERT_TRUE(file->Commit(&error)) << error;
    EXPECT_TRUE(fs::is_symlink("link.avi"));
    EXPECT_EQ(ReadBytes("movies/real.avi"), "new");
    EXPECT_EQ(Listing("movies"), std::set<std::string>{"real.avi"});
}

TEST_F(ReplacementFileTest, ADirectoryThatCannotTakeTheFileIsNamedInTheReason) {
    std::string error;
    EXPECT_EQ(ReplacementFile::Create("no/such/dir/movie.avi", &error), nullptr);
    // rfind from position 0 is a starts-with check on the reason.
    EXPECT_EQ(error.rfind("no/such/dir/movie.avi: cannot create a file in no/such/dir: ", 0), 0u) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// A view over the string's bytes without copying; the string has to outlive the span.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST_F(ReplacementFileTest, AWholeFileReplacesTheOlderOneAndKeepsItsAccessRights) {
    WriteBytes("shot.bmp", "older picture, longer than the new one");
    fs::permissions("shot.bmp", fs::perms::owner_read | fs::perms::owner_write);
    std::string error;
    // Nine bytes with a NUL, shorter than the older file, so no tail of the older bytes may
    // remain.
    ASSERT_TRUE(WriteWholeFile("shot.bmp", AsBytes(std::string("new\0bytes", 9)), &error)) << error;
    EXPECT_EQ(ReadBytes("shot.bmp"), std::string("new\0bytes", 9));
    EXPECT_EQ(fs::status("shot.bmp").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Listing("."), std::set<std::string>{"shot.bmp"});
}

TEST_F(ReplacementFileTest, AWholeFileThatCannotBeWrittenLeavesTheOlderOneByteForByte) {
    const std::string older("older\0picture", 13);
    // 256 KiB cannot fit on the 64 KiB tmpfs mounted below, so the write runs out of room.
    const std::string large(256 * 1024, 'n');
    struct Case {
        const char* what;
        bool readOnly;  // else the disk is full
    };
    for (const Case& c : {Case{"full disk", false}, Case{"read-only disk", true}}) {
        SCOPED_TRACE(c.what);
        std::string why;
        const std::unique_ptr<test_support::SmallDisk> disk =
            test_support::SmallDisk::Mount(scratch_ / "disk", 64 * 1024, &why);
        // Mounting needs rights the test may not have; then the test skips.
        if (!disk) GTEST_SKIP() << why;
        const fs::path target = disk->Path() / "shot.bmp";
        WriteBytes(target, older);
        // Made read-only after the older file is written, so Create itself fails there, while on
        // the full disk the temporary is made and the write fails.
        if (c.readOnly && !disk->MakeReadOnly()) GTEST_SKIP() << "the tmpfs cannot be made read-only";
        std::set<std::string> before = Listing(disk->Path());

        std::string error;
        EXPECT_FALSE(WriteWholeFile(target, AsBytes(large), &error));
        EXPECT_EQ(error.rfind(target.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.readOnly ? "Read-only file system" : "No space left on device"), std::string::npos) << error;
        EXPECT_EQ(ReadBytes(target), older);
        // The temporary from the full-disk case must have been removed.
        EXPECT_EQ(Listing(disk->Path()), before) << "no temporary file left";
    }
}

TEST_F(ReplacementFileTest, AWholeFileOnADeviceThatTakesNothingFailsNamingIt) {
    std::string error;
    EXPECT_FALSE(WriteWholeFile("/dev/full", AsBytes("a picture"), &error));
    // /dev/full is written in place and refuses every write with ENOSPC, so the reason comes from
    // Write.
    EXPECT_EQ(error, "/dev/full: cannot write: No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    // /dev/null takes the same bytes, and Commit of a direct write succeeds.
    EXPECT_TRUE(WriteWholeFile("/dev/null", AsBytes("a picture"), &error)) << error;
}

}  // namespace
}  // namespace files
