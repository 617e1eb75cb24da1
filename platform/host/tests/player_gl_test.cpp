// The player in unattended mode on a (virtual) display: it loads a plug-in, shows its
// scene, takes inputs at host times and writes a screenshot of the last frame.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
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

// Quads 3 units wide at x = -2.5 and 2.5 in front of the host's camera (10 units away,
// a quarter turn of view) land around a quarter and three quarters of the width.
constexpr int left_x = 88, right_x = 232, middle_y = 120;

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

}  // namespace
