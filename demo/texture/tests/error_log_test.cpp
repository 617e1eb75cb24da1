// The library's own lines for its failures: a directory is no file to read, and a program
// that says the failures itself can keep the library from saying them as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "texture/error_log.h"
#include "texture/lib_texture.h"
#include "texture_fixtures.h"

namespace {

// The message of the failure loading `path` throws, with what the library wrote meanwhile.
struct Failure {
    std::string message;
    std::string log;
};

Failure LoadFailure(const std::string& path) {
    fixtures::CerrCapture log;
    try {
        LoadTexture(path);
    } catch (const CException& e) {
        return {e.Message(), log.Text()};
    }
    ADD_FAILURE() << path << " loaded";
    return {};
}

TEST(TextureErrorLog, ADirectoryFailsAsAFileThatCannotBeOpened) {
    const fixtures::TempDir dir;
    struct Case {
        std::string name;
        std::string openFailure;  // what the reader says of a file it cannot open
    };
    const Case cases[] = {
        {"pictures.tga", "Unable to load tga "},
        {"pictures.jpg", "Unable to load "},
        {"pictures.ppm", "Unable to load ppm "},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Path(c.name);
        std::filesystem::create_directory(path);
        EXPECT_EQ(LoadFailure(path).message, c.openFailure + path);
    }
}

TEST(TextureErrorLog, QuietWhileHeldThenAsBefore) {
    const fixtures::TempDir dir;
    const std::string path = dir.Path("missing.tga");
    const std::string expected = "Unable to load tga " + path;
    EXPECT_TRUE(ErrorLogOn());
    {
        const QuietErrorLog quiet;
        EXPECT_FALSE(ErrorLogOn());
        {
            const QuietErrorLog nested;
        }
        EXPECT_FALSE(ErrorLogOn()) << "an inner hold ending does not end the outer one";
        const Failure f = LoadFailure(path);
        EXPECT_EQ(f.message, expected);  // still thrown, with the same text
        EXPECT_EQ(f.log, "");
    }
    EXPECT_TRUE(ErrorLogOn());
    EXPECT_EQ(LoadFailure(path).log, "[ERROR] " + expected + "\n");
}

}  // namespace
