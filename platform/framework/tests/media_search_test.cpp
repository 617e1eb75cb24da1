// Finding media files: the name as given, the bare name in the working directory, then
// the data directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "framework/media_search.h"

namespace framework {
namespace {

namespace fs = std::filesystem;

// Checks the order FindMediaFile searches in: the name as given, then its last component in the
// working directory, then the data directory, with either the relative path kept or only the bare
// name. Each fixture test runs in a fresh tree under the temporary directory holding work, data
// and elsewhere, with work as the working directory and data as the media directory. TearDown
// restores the saved working and media directories, so tests do not pass them on to one another.
// Failures return codes, leave the output path alone and can report why through a reason string.
class MediaSearch : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("framework_media_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "work");
        fs::create_directories(root / "data" / "textures");
        fs::create_directories(root / "elsewhere");
        savedCwd = fs::current_path();
        savedDir = MediaDirectory();
        fs::current_path(root / "work");
        // The media directory is stored with a trailing '/', the same form the default takes
        // below.
        SetMediaDirectory((root / "data").string() + "/");
    }
    void TearDown() override {
        // The working directory is restored before the tree is removed, so the process is never
        // left inside a deleted directory.
        fs::current_path(savedCwd);
        SetMediaDirectory(savedDir);
        fs::remove_all(root);
    }
    // A one-byte file is enough for it to exist and be readable.
    static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

    fs::path root, savedCwd;
    std::string savedDir;
};

TEST_F(MediaSearch, ReadableNameBecomesAFullPath) {
    Touch(root / "elsewhere" / "drop.tga");
    std::string path;
    // An absolute, readable path comes back unchanged.
    ASSERT_EQ(FindMediaFile(&path, (root / "elsewhere" / "drop.tga").string()), gfx::S_OK);
    EXPECT_EQ(path, (root / "elsewhere" / "drop.tga").string());

    Touch(root / "work" / "grid.tga");
    // A relative name found from the working directory comes back as an absolute path.
    ASSERT_EQ(FindMediaFile(&path, "grid.tga"), gfx::S_OK);
    EXPECT_EQ(path, (root / "work" / "grid.tga").string());
}

TEST_F(MediaSearch, BareNameInTheWorkingDirectoryComesBeforeTheDataDirectory) {
    Touch(root / "work" / "splash.tga");
    Touch(root / "data" / "splash.tga");
    std::string path;
    // The directory part does not exist, so the bare name is tried in the working directory and
    // found there before data is searched.
    ASSERT_EQ(FindMediaFile(&path, "missing/dir/splash.tga"), gfx::S_OK);
    EXPECT_EQ(path, (root / "work" / "splash.tga").string());
}

TEST_F(MediaSearch, DataDirectoryIsTheLastPlaceLookedIn) {
    Touch(root / "data" / "textures" / "water.dds");
    Touch(root / "data" / "dolphin.x");
    std::string path;
    ASSERT_EQ(FindMediaFile(&path, "textures/water.dds"), gfx::S_OK);
    EXPECT_EQ(path, (root / "data" / "textures" / "water.dds").string());
    // models/ does not exist under data, so the bare name dolphin.x is tried there instead.
    ASSERT_EQ(FindMediaFile(&path, "models/dolphin.x"), gfx::S_OK);
    EXPECT_EQ(path, (root / "data" / "dolphin.x").string());
}

TEST_F(MediaSearch, FailuresHaveTheirCodes) {
    // A sentinel value: a failed search must not write to path.
    std::string path = "unchanged";
    EXPECT_EQ(FindMediaFile(&path, "nowhere.tga"), gfx::E_FILE_NOT_FOUND);
    EXPECT_EQ(static_cast<std::uint32_t>(gfx::E_FILE_NOT_FOUND), 0x80070002u);
    EXPECT_EQ(path, "unchanged");
    // A directory is not a media file; nor a FIFO (never waited on), nor a link loop: each
    // is said as what it is.
    std::filesystem::create_directories(root / "data" / "textures");
    ::mkfifo((root / "data" / "fifo.x").c_str(), 0600);
    // A link that points at itself, so resolving it loops.
    std::filesystem::create_symlink(root / "data" / "loop.x", root / "data" / "loop.x");
    for (const auto& [name, says] : {std::pair{"textures", "is a directory"}, std::pair{"fifo.x", "is a FIFO, not a file"},
                                     std::pair{"loop.x", "too many levels of symbolic links"}}) {
        // Each reason is the data-directory path, a colon and a space, then the kind of entry that
        // was found.
        std::string why;
        EXPECT_EQ(FindMediaFile(&path, name, &why), gfx::E_FILE_NOT_FOUND) << name;
        EXPECT_EQ(why, (root / "data" / name).string() + ": " + says);
    }
    std::string why = "before";
    EXPECT_EQ(FindMediaFile(&path, "nowhere.tga", &why), gfx::E_FILE_NOT_FOUND);
    // When nothing exists anywhere, the reason is cleared to empty instead of being left as it
    // was.
    EXPECT_EQ(why, "");
    EXPECT_EQ(path, "unchanged");
    // An empty name and a null output pointer each have a code of their own.
    EXPECT_EQ(FindMediaFile(&path, ""), gfx::E_INVALIDARG);
    EXPECT_EQ(FindMediaFile(nullptr, "x"), gfx::E_POINTER);
    SetMediaDirectory("");
    // With no media directory set, a miss gives E_FAIL instead of E_FILE_NOT_FOUND.
    EXPECT_EQ(FindMediaFile(&path, "nowhere.tga"), gfx::E_FAIL);
}

TEST(MediaSearchDefault, DataDirectoryIsBesideTheProgram) {
    // On Linux /proc/self/exe links to the running test binary, and the default media directory is
    // the data directory beside it.
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(MediaDirectory(), (exe.parent_path() / "data").string() + "/");
}

}  // namespace
}  // namespace framework
