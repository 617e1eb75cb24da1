// The library's own lines for its failures: a directory is no file to read, and a program
// that says the failures itself can keep the library from saying them as well.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

// What is at a picture's path but is no plain file: refused at once (a FIFO is never waited
// on), the specified words first, then what was found.
TEST(TextureErrorLog, WhatIsNoPlainFileFailsSayingWhatItIs) {
    const fixtures::TempDir dir;
    struct Reader {
        std::string ending;
        std::string openFailure;  // what the reader says of a file it cannot open
    };
    const Reader readers[] = {
        {".tga", "Unable to load tga "},
        {".jpg", "Unable to load "},
        {".ppm", "Unable to load ppm "},
    };
    struct Odd {
        const char* what;
        void (*make)(const std::string& path);
        const char* reason;
    };
    const Odd odds[] = {
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }, "is a directory"},
        {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "is a FIFO, not a file"},
        {"loop", [](const std::string& p) { std::filesystem::create_symlink(p, p); }, "too many levels of symbolic links"},
    };
    for (const Reader& r : readers) {
        for (const Odd& o : odds) {
            const std::string path = dir.Path(std::string(o.what) + r.ending);
            o.make(path);
            EXPECT_EQ(LoadFailure(path).message, r.openFailure + path + " (" + o.reason + ")");
        }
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
