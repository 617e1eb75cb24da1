// The player on a (virtual) display showing the flag with a video clip: the host feeds the
// clip to the flag from its media thread, and the screenshot shows the clip's colours on
// the cloth, with the host's dark blue backdrop around it.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct run_result {
    int exit_code = -1;
    std::string output;
};

run_result run(const std::string& command) {
    run_result result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 512> chunk;
    size_t n = 0;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.output.append(chunk.data(), n);
    const int status = pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

struct picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    std::array<int, 3> at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

picture read_png(const std::string& path) {
    picture p;
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    if (!data) return p;
    p.rgb.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
    stbi_image_free(data);
    return p;
}

// Which of the clip's bar colours a pixel is, roughly.
enum hue { other, red, green, blue, yellow, cyan, magenta, hue_count };
hue hue_of(const std::array<int, 3>& p) {
    const auto hi = [](int v) { return v > 170; };
    const auto lo = [](int v) { return v < 70; };
    const int r = p[0], g = p[1], b = p[2];
    if (hi(r) && lo(g) && lo(b)) return red;
    if (lo(r) && hi(g) && lo(b)) return green;
    if (lo(r) && lo(g) && hi(b)) return blue;
    if (hi(r) && hi(g) && lo(b)) return yellow;
    if (lo(r) && hi(g) && hi(b)) return cyan;
    if (hi(r) && lo(g) && hi(b)) return magenta;
    return other;
}

class FlagPlayer : public testing::Test {
protected:
    void TearDown() override {
        std::filesystem::remove(clip);
        std::filesystem::remove(shot);
    }
    const std::string stem = (std::filesystem::temp_directory_path() / ("flag-player-" + std::to_string(::getpid()))).string();
    const std::string clip = stem + ".avi";
    const std::string shot = stem + ".png";
};

TEST_F(FlagPlayer, TheScreenshotShowsTheClipWavingOnTheFlag) {
    // Two seconds of FFmpeg's test source: colour bars over a circle, a rainbow strip, a
    // frame counter.
    const run_result made = run("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25 -t 2 -c:v mjpeg -q:v 2 " + clip);
    ASSERT_EQ(made.exit_code, 0) << made.output;

    const run_result r = run(std::string(TAVO_PLAYER) + " --scene tavo/flag --camera none --video " + clip +
                             " --size 400x300 --frames 60 --step 0.04 --debug --screenshot " + shot);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("live video from file " + clip), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("feeds the"), std::string::npos) << r.output;

    const picture p = read_png(shot);
    ASSERT_EQ(p.width, 400);
    ASSERT_EQ(p.height, 300);
    // The flag is about 2 pi wide and 1.5 pi high, 10 units in front of the host's camera
    // (a quarter turn of view from top to bottom: 15 pixels a unit here), so it covers the
    // middle of the window, columns 153 to 247 and rows 115 to 185. Its colours are the clip's.
    std::array<int, hue_count> on_flag{};
    for (int y = 120; y < 180; ++y)
        for (int x = 158; x < 242; ++x) ++on_flag[hue_of(p.at(x, y))];
    for (const hue h : {red, green, blue, yellow, cyan, magenta})
        EXPECT_GT(on_flag[h], 150) << "hue " << h << " in the middle of the flag";

    // Across the upper cloth the bars keep the clip's order, in which (unlike the host's own
    // test picture) green, yellow, blue and magenta stand side by side.
    std::vector<hue> bars;
    for (int x = 150, run = 0; x < 250; ++x) {
        const hue h = hue_of(p.at(x, 125));
        const hue next = x + 1 < 250 ? hue_of(p.at(x + 1, 125)) : other;
        run = h == next ? run + 1 : 0;
        if (run == 3 && h != other && (bars.empty() || bars.back() != h)) bars.push_back(h);
    }
    const std::vector<hue> order{green, yellow, blue, magenta}, reversed(order.rbegin(), order.rend());
    EXPECT_TRUE(std::search(bars.begin(), bars.end(), order.begin(), order.end()) != bars.end() ||
                std::search(bars.begin(), bars.end(), reversed.begin(), reversed.end()) != bars.end())
        << testing::PrintToString(bars);

    // Above and below the cloth (it waves by at most 0.6 in depth) the backdrop shows.
    for (const int x : {20, 200, 380})
        for (const int y : {10, 290}) {
            const auto c = p.at(x, y);
            EXPECT_EQ(hue_of(c), other) << x << "," << y;
            EXPECT_GE(c[2], c[0]) << x << "," << y;
        }
}

}  // namespace
