// The player in unattended mode on a (virtual) display: it loads a plug-in, shows its
// scene, takes inputs at host times and writes a screenshot of the last frame.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <memory>

#include "player_test_support.h"

namespace {

struct picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    std::array<int, 3> at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

picture read_png(const std::string& path) {
    picture p;
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    if (!data) return p;
    p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
    return p;
}

std::string shot_path(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()) + ".png")).string();
}

std::string stage_run(const std::string& shot, const std::string& extra) {
    return std::string("--plugin ") + TEST_PLUGIN + " --entry load_test --scene test/quad --camera none --size 320x240" +
           " --frames 4 --step 0.05 --screenshot " + shot + " " + extra;
}

// Quads 3 units wide at x = -2.5 and 2.5 in front of the host's camera (10 units away, a
// quarter turn of view from top to bottom, so 10 units to 120 rows) land 30 columns either
// side of the middle.
constexpr int left_x = 130, right_x = 190, middle_y = 120;

TEST(PlayerOnDisplay, TheScreenshotShowsWhatThePluginDrew) {
    const std::string shot = shot_path("tavo-stage");
    const run_result r = run_player(stage_run(shot, ""));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const picture p = read_png(shot);
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 240);
    EXPECT_EQ(p.at(left_x, middle_y), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(p.at(right_x, middle_y), (std::array<int, 3>{0, 255, 0}));
    // Between and around them the host's backdrop: a dark blue gradient, not black.
    const auto backdrop = p.at(160, 20);
    EXPECT_GT(backdrop[2], backdrop[0]);
    EXPECT_GT(backdrop[2], 20);
    const auto lower = p.at(160, 225);
    EXPECT_LT(lower[2], backdrop[2]);
    std::filesystem::remove(shot);
}

TEST(PlayerOnDisplay, AnInputAtAHostTimeReachesTheScene) {
    const std::string shot = shot_path("tavo-input");
    const run_result r = run_player(stage_run(shot, "--input 0.1:key:space"));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const picture p = read_png(shot);
    ASSERT_EQ(p.width, 320);
    EXPECT_EQ(p.at(left_x, middle_y), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(p.at(right_x, middle_y), (std::array<int, 3>{0, 255, 0}));
    std::filesystem::remove(shot);

    // An input due after the last frame never arrives.
    const run_result late = run_player(stage_run(shot, "--input 5:key:space"));
    ASSERT_EQ(late.exit_code, 0) << late.output;
    EXPECT_EQ(read_png(shot).at(left_x, middle_y), (std::array<int, 3>{255, 0, 0}));
    std::filesystem::remove(shot);
}

bool holds_colour(const picture& p, std::array<int, 3> colour) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) == colour) return true;
    return false;
}

// Lines of the output that name `what`.
int lines_naming(const std::string& output, const std::string& what) {
    int lines = 0;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = std::min(output.find('\n', start), output.size());
        if (output.substr(start, end - start).find(what) != std::string::npos) ++lines;
        start = end + 1;
    }
    return lines;
}

TEST(PlayerOnDisplay, AHeadlessScreenshotShowsWhatTheWindowWouldHaveShown) {
    const std::string windowed = shot_path("tavo-windowed"), headless = shot_path("tavo-headless");
    const run_result in_window = run_player(stage_run(windowed, "--input 0.1:key:space"));
    ASSERT_EQ(in_window.exit_code, 0) << in_window.output;
    const run_result without_window = run_player(stage_run(headless, "--input 0.1:key:space --headless"));
    ASSERT_EQ(without_window.exit_code, 0) << without_window.output;
    EXPECT_EQ(without_window.output.find("empty"), std::string::npos) << without_window.output;

    const picture drawn = read_png(headless);
    ASSERT_EQ(drawn.width, 320);
    ASSERT_EQ(drawn.height, 240);
    // The plug-in's two quads, the left one turned blue by the input, over the backdrop.
    EXPECT_TRUE(holds_colour(drawn, {0, 0, 255}));
    EXPECT_TRUE(holds_colour(drawn, {0, 255, 0}));
    EXPECT_FALSE(holds_colour(drawn, {255, 0, 0}));
    EXPECT_EQ(drawn.rgb, read_png(windowed).rgb);
    std::filesystem::remove(windowed);
    std::filesystem::remove(headless);
}

TEST(PlayerOnDisplay, AnEmptyScreenshotIsSaidToBe) {
    // No frame ever drawn: the picture is written, and said to be empty.
    const std::string shot = shot_path("tavo-empty");
    const run_result r = run_player(std::string("--plugin ") + TEST_PLUGIN +
                                    " --entry load_test --scene test/quad --camera none --headless --frames 0 --screenshot " + shot);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(lines_naming(r.output, shot), 1) << r.output;
    EXPECT_NE(r.output.find("empty"), std::string::npos) << r.output;
    std::filesystem::remove(shot);
}

TEST(PlayerOnDisplay, AScreenshotThatCannotBeWrittenFailsTheRunNamingTheFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tavo-unwritable-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "taken.png");
    for (const std::filesystem::path& shot : {dir / "no-such-directory" / "shot.png", dir / "taken.png"}) {
        for (const char* mode : {"", "--headless"}) {
            SCOPED_TRACE(shot.string() + " " + mode);
            const run_result r = run_player(stage_run(shot.string(), mode));
            EXPECT_EQ(r.exit_code, 1) << r.output;
            EXPECT_EQ(lines_naming(r.output, shot.string()), 1) << r.output;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
