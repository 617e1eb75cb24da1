// The player with its default plug-ins on a (virtual) display, walked by scheduled inputs
// through "menu/tavo": into "tutorial", then "effects", then "spectrum"; back, and on to
// "wave"; and Home back to the top. Each walk ends with a screenshot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "player_test_support.h"
#include "png_picture.h"

namespace {

using player_test::picture;
using player_test::read_png;

bool near(const std::uint8_t* px, int r, int g, int b, int tolerance) {
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

// The host's menu draws its title in light blue and the selected entry in amber.
int title_pixels(const picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) n += near(p.at(x, y), 133, 197, 235, 24);
    return n;
}
// Mean row of the amber pixels in the menu's column (left third), -1 when there are none.
double highlight_row(const picture& p) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width / 3; ++x)
            if (near(p.at(x, y), 255, 208, 64, 40)) {
                sum += y;
                ++n;
            }
    return n > 20 ? sum / n : -1;
}
// Pixels of clear colour (far from grey), which neither the menus nor the backdrop have. The
// spectrum's blocks are lit dimly, so its bars are clear but not bright.
double colourful_share(const picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* px = p.at(x, y);
            const int hi = std::max({px[0], px[1], px[2]}), lo = std::min({px[0], px[1], px[2]});
            n += hi - lo > 60;
        }
    return static_cast<double>(n) / (p.width * p.height);
}
double share_differing(const picture& a, const picture& b) {
    if (a.width != b.width || a.height != b.height) return 1.0;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += !near(a.at(x, y), b.at(x, y)[0], b.at(x, y)[1], b.at(x, y)[2], 12);
    return static_cast<double>(n) / (a.width * a.height);
}

// Runs the player for four seconds of host time with the inputs, returns the last frame.
picture walk(const std::string& name, const std::string& inputs) {
    const std::string shot =
        (std::filesystem::temp_directory_path() / ("tavo-walk-" + name + "-" + std::to_string(::getpid()) + ".png")).string();
    const run_result r = run_player("--camera none --seed 3 --size 640x480 --frames 80 --step 0.05 --screenshot " + shot + " " + inputs);
    EXPECT_EQ(r.exit_code, 0) << name << "\n" << r.output;
    picture p = read_png(shot);
    EXPECT_EQ(p.width, 640) << name;
    std::filesystem::remove(shot);
    return p;
}

// "menu/tavo" starts on its second entry; "tutorial" is the third, "effects" the fifth of
// the tutorial (which starts on its second), "spectrum" the fifth of the effects (which
// starts on its first) and "wave" the sixth.
const std::string into_tutorial = "--input 0.2:arrow:down --input 0.4:key:return";
const std::string into_effects =
    into_tutorial + " --input 0.6:arrow:down --input 0.8:arrow:down --input 1.0:arrow:down --input 1.2:key:return";
const std::string into_spectrum = into_effects +
                                  " --input 1.4:arrow:down --input 1.6:arrow:down --input 1.8:arrow:down"
                                  " --input 2.0:arrow:down --input 2.2:key:return";

TEST(PlayerMenus, ScheduledInputsWalkIntoTheTutorialEffectsSpectrumAndWave) {
    const picture top = walk("top", "");
    const picture tutorial = walk("tutorial", into_tutorial);
    const picture effects = walk("effects", into_effects);
    const picture spectrum = walk("spectrum", into_spectrum);
    const picture wave = walk("wave", into_spectrum + " --input 2.4:key:back --input 2.6:arrow:down --input 2.8:key:return");
    const picture home = walk("home", into_spectrum + " --input 2.4:key:menu");
    ASSERT_FALSE(HasFailure());

    // Menus: a title and a selected entry.
    for (const picture* menu_shot : {&top, &tutorial, &effects, &home}) {
        EXPECT_GT(title_pixels(*menu_shot), 100);
        EXPECT_GT(highlight_row(*menu_shot), 0);
    }
    EXPECT_GT(share_differing(top, tutorial), 0.002) << "the tutorial's title and entries replace the top menu's";
    // The tutorial opens on its second entry, the effects on their first: one line higher.
    const double line = highlight_row(tutorial) - highlight_row(effects);
    EXPECT_GT(line, 10.0);
    EXPECT_LT(line, 60.0);

    // The spectrum fills the view with blocks showing the live picture (its colour bars
    // among them), and no menu is drawn over it.
    std::printf("spectrum: %.3f of the picture differs from the effects menu, %.3f is colourful\n",
                share_differing(spectrum, effects), colourful_share(spectrum));
    EXPECT_LT(title_pixels(spectrum), 20);
    EXPECT_GT(share_differing(spectrum, effects), 0.3);
    EXPECT_GT(colourful_share(spectrum), 0.008);
    EXPECT_LT(colourful_share(effects), 0.004);  // only the highlight bar

    // Backspace went back to the effects, whose cursor was still on "spectrum": one down
    // is "wave", a scene of its own, not the menu and not the spectrum.
    EXPECT_LT(title_pixels(wave), 20);
    EXPECT_GT(share_differing(wave, spectrum), 0.2);

    // Home: the top menu again, its cursor where the walk left it, one line below where it
    // started ("tutorial" under "promotion").
    EXPECT_NEAR(highlight_row(home) - highlight_row(top), line, 2.0);
    EXPECT_LT(share_differing(home, top), 0.05);
}

TEST(PlayerMenus, SceneSlotsShowAnObjectAloneOrSayWhatIsMissing) {
    // --scene with slots shows the spectrum straight away, without a menu.
    const std::string shot =
        (std::filesystem::temp_directory_path() / ("tavo-scene-" + std::to_string(::getpid()) + ".png")).string();
    const run_result r = run_player("--camera none --seed 3 --size 640x480 --frames 40 --step 0.05 --scene menu/tavo/3/5/5 --screenshot " + shot);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const picture p = read_png(shot);
    std::filesystem::remove(shot);
    ASSERT_EQ(p.width, 640);
    EXPECT_LT(title_pixels(p), 20);
    EXPECT_GT(colourful_share(p), 0.008);

    struct error_case {
        const char* scene;
        const char* says;
    };
    const error_case cases[] = {
        {"menu/tavo/3/1", "slot 1 of \"menu/tavo/3\" is empty"},
        {"menu/tavo/3/5/12", "slot 12 of \"menu/tavo/3/5\" is out of range"},
        {"menu/tavo/3/five", "\"five\" after \"menu/tavo/3\" is not a slot number"},
        {"menu/nowhere/3", "no scene is registered as \"menu/nowhere/3\""},
    };
    for (const auto& c : cases) {
        const run_result bad = run_player(std::string("--camera none --frames 1 --scene ") + c.scene);
        EXPECT_NE(bad.exit_code, 0) << c.scene;
        EXPECT_NE(bad.output.find(c.says), std::string::npos) << c.scene << "\n" << bad.output;
    }
}

}  // namespace
