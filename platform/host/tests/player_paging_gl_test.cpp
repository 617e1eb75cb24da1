// The player with its default plug-ins on a (virtual) display, paging the scripted text
// scene ("text"), which takes no key itself, with the arrows: right and down show the next
// page, left and up the one before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "player_test_support.h"
#include "png_picture.h"

namespace {

using player_test::picture;
using player_test::read_png;

bool bright(const std::uint8_t* px) { return px[0] > 200 && px[1] > 200 && px[2] > 200; }

// Rows holding white (text) pixels.
int text_rows(const picture& p) {
    int rows = 0;
    for (int y = 0; y < p.height; ++y) {
        bool lit = false;
        for (int x = 0; x < p.width && !lit; ++x) lit = bright(p.at(x, y));
        rows += lit;
    }
    return rows;
}

bool same(const picture& a, const picture& b) { return a.width == b.width && a.height == b.height && a.rgb == b.rgb; }

// The scripted text scene after a second of host time with the inputs.
picture shown_after(const std::string& name, const std::string& inputs) {
    const std::string shot =
        (std::filesystem::temp_directory_path() / ("tavo-paging-" + name + "-" + std::to_string(::getpid()) + ".png")).string();
    const run_result r =
        run_player("--scene text --camera none --seed 1 --size 400x300 --frames 20 --step 0.05 --screenshot " + shot + " " + inputs);
    EXPECT_EQ(r.exit_code, 0) << name << "\n" << r.output;
    picture p = read_png(shot);
    EXPECT_EQ(p.width, 400) << name;
    std::filesystem::remove(shot);
    return p;
}

TEST(PlayerPaging, TheArrowsTurnTheScriptedTextScenesPages) {
    const picture first = shown_after("first", "");
    const picture right = shown_after("right", "--input 0.2:arrow:right");
    const picture down = shown_after("down", "--input 0.2:arrow:down");
    const picture back = shown_after("back", "--input 0.2:arrow:right --input 0.5:arrow:left");
    const picture up = shown_after("up", "--input 0.2:arrow:down --input 0.5:arrow:up");

    ASSERT_GT(text_rows(first), 0) << "the first page shows text";
    // The second page: text of its own, not the first page's.
    EXPECT_GT(text_rows(right), 0);
    EXPECT_NE(text_rows(right), text_rows(first));
    EXPECT_FALSE(same(right, first));
    // Down does what right does; left and up come back.
    EXPECT_TRUE(same(down, right));
    EXPECT_TRUE(same(back, first));
    EXPECT_TRUE(same(up, first));
}

}  // namespace
