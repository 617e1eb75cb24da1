// The host's paths mapped onto the data root, and paths that would leave it refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "host/dxscene.h"
#include "host/loc.h"

namespace {

namespace fs = std::filesystem;

// The root is set with a trailing slash while under() joins without one, so mapped paths must come
// out without a doubled slash.
struct Loc : ::testing::Test {
    void SetUp() override {
        saved = host::data_root();
        root = fs::temp_directory_path() / ("tavo-loc-" + std::to_string(::getpid()));
        fs::create_directories(root / "Media");
        std::ofstream(root / "Media" / "Katrel.JPG") << "x";
        host::set_data_root(root.string() + "/");
    }
    void TearDown() override {
        host::set_data_root(saved);
        fs::remove_all(root);
    }
    std::string under(const std::string& rest) const { return (root / rest).string(); }
    std::string saved;
    fs::path root;
};

TEST_F(Loc, HostPathsLandUnderTheRoot) {
    struct path_case {
        const char* path;
        const char* expected;  // under the root
    };
    // Drive letters, backslashes, file: URLs with one or three slashes, a leading tavo of either
    // case and "." segments all land under the root with tavo dropped, and a bare name lands
    // directly under it.
    const path_case cases[] = {
        {"\\tavo\\present\\imm-intro", "present/imm-intro"},
        {"/tavo/bin/scene.pl", "bin/scene.pl"},
        {"file:/tavo/scripts/scene.pl", "scripts/scene.pl"},
        {"file:///tavo/scripts/scene.pl", "scripts/scene.pl"},
        {"d:\\tavo\\present\\vez", "present/vez"},
        {"d:/tavo/bin/Data/camera_para.dat", "bin/Data/camera_para.dat"},
        {"D:\\Tavo\\effects\\HLSLwithoutEffects.vsh", "effects/HLSLwithoutEffects.vsh"},
        {"tavo/models/./dolphin1.x", "models/dolphin1.x"},
        {"katrel.jpg", "katrel.jpg"},
    };
    for (const auto& c : cases) {
        const auto mapped = host::map_path(c.path);
        ASSERT_TRUE(mapped) << c.path;
        EXPECT_EQ(*mapped, under(c.expected)) << c.path;
    }
}

TEST_F(Loc, NamesMatchWithoutLetterCaseWhereTheExactNameIsMissing) {
    // A name is matched without regard to case only when the exact name is missing; with no match
    // at all, the existing Media directory keeps its case and the file name stays as given.
    EXPECT_EQ(host::map_path("\\tavo\\media\\katrel.jpg"), under("Media/Katrel.JPG"));
    EXPECT_EQ(host::map_path("\\tavo\\media\\other.jpg"), under("Media/other.jpg"));
}

TEST_F(Loc, PathsThatClimbOutOfTheRootAreRefused) {
    // Any ".." that climbs above the root is refused, including "d:\tavo\.." which would land just
    // above it.
    for (const char* path : {"\\tavo\\..\\..\\etc\\passwd", "/tavo/media/../../secret", "file:/tavo/../x.pl", "d:\\tavo\\..",
                             "../outside", "media/../../outside"}) {
        EXPECT_EQ(host::map_path(path), std::nullopt) << path;
    }
    // The length of 9 keeps the embedded NUL in the view, and such a path is refused.
    EXPECT_EQ(host::map_path(std::string_view("/tavo/a\0b", 9)), std::nullopt);
    // The scene service says so and gives an empty path, which opens nothing.
    EXPECT_STREQ(dxscene::loc("\\tavo\\..\\..\\etc\\passwd"), "");
    EXPECT_STREQ(dxscene::loc(nullptr), "");
}

TEST_F(Loc, OtherAbsolutePathsAndMappedPathsStayAsTheyAre) {
    // Absolute paths outside /tavo pass unchanged, and a file: prefix is only stripped.
    EXPECT_EQ(host::map_path("/usr/share/pictures/x.jpg"), "/usr/share/pictures/x.jpg");
    EXPECT_EQ(host::map_path("file:/tmp/script.pl"), "/tmp/script.pl");
    const std::string mapped = under("bin/scene.pl");
    // A path that has already been mapped maps to itself, yet climbing out of the root from it is
    // still refused.
    EXPECT_EQ(host::map_path(mapped), mapped);
    EXPECT_EQ(host::map_path(mapped + "/../../../x"), std::nullopt);
    EXPECT_STREQ(dxscene::loc("/tavo/bin/scene.pl"), mapped.c_str());
}

TEST_F(Loc, TheMediaSearchLooksInTheMediaDirectoryOfTheRootSetLast) {
    fs::create_directories(root / "media" / "lobby");
    std::ofstream(root / "media" / "Water.bmp") << "x";
    std::ofstream(root / "media" / "lobby" / "wall.jpg") << "x";
    const fs::path other = root / "other";
    fs::create_directories(other / "media");
    std::ofstream(other / "media" / "Water.bmp") << "y";

    struct search_case {
        const char* name;
        gfx::HRESULT result;
        std::string path;
    };
    const search_case cases[] = {
        {"Water.bmp", gfx::S_OK, under("media/Water.bmp")},
        {"lobby/wall.jpg", gfx::S_OK, under("media/lobby/wall.jpg")},
        {"elsewhere/Water.bmp", gfx::S_OK, under("media/Water.bmp")},  // then the bare name
        {"LobbyCube.dds", gfx::E_FILE_NOT_FOUND, ""},
        {"", gfx::E_INVALIDARG, ""},
    };
    for (const auto& c : cases) {
        // The output is checked only on success; on failure its contents are not examined.
        std::string path = "untouched";
        EXPECT_EQ(host::find_media_file(&path, c.name), c.result) << c.name;
        if (gfx::Succeeded(c.result)) {
            EXPECT_EQ(path, c.path) << c.name;
        }
    }
    EXPECT_EQ(host::find_media_file(nullptr, "Water.bmp"), gfx::E_POINTER);

    // After the root changes, the search looks only in the new root's media folder, so it finds
    // the other Water.bmp.
    host::set_data_root(other.string());
    std::string path;
    ASSERT_EQ(host::find_media_file(&path, "Water.bmp"), gfx::S_OK);
    EXPECT_EQ(path, (other / "media" / "Water.bmp").string());
}

}  // namespace
