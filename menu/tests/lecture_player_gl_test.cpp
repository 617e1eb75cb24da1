// The player with both plug-ins on a (virtual) display, walked by scheduled inputs into
// "promotion" and through its programme: the opening page, the logos and captions, the
// stories with the slides, and the slides over the water; then back to the top, into the
// effects and through each of them; and "VEZ Perspectives 2004" from "menu/present".
//
// With TAVO_SHOTS_DIR set, the screenshots are kept there as promotion-*.png and vez.png.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "player_test_support.h"
#include "png_picture.h"

namespace {

using player_test::picture;
using player_test::read_png;

constexpr int shot_width = 640, shot_height = 480;

// A player built with AddressSanitizer: memory errors fail the run. Its leak report at exit
// is only said, not judged: by then the player has unloaded the plug-ins (and the GL
// driver its context), so the blocks their process-wide caches hold look lost. The
// lectures' own leak check is the in-process one of menu_lectures_tests. The blocks the
// Prolog engine, the font configuration and D-Bus keep are suppressed, as in the tests.
// Without a sanitizer the settings do nothing.
struct suppression_file {
    suppression_file() {
        if (FILE* out = std::fopen(path.string().c_str(), "w")) {
            std::fputs("leak:libswipl.so\nleak:libfontconfig.so\nleak:libdbus-1.so\n", out);
            std::fclose(out);
        }
    }
    ~suppression_file() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tavo-lecture-lsan-" + std::to_string(::getpid()) + ".supp");
};

std::string sanitizer_settings() {
    static const suppression_file suppressions;
    return "LSAN_OPTIONS=suppressions=" + suppressions.path.string() + ":exitcode=0 ASAN_OPTIONS=use_sigaltstack=0 ";
}

// Runs the player for `seconds` of host time, a quarter second a frame, and returns the
// last frame; what the player said goes to `said` when given.
picture run(const std::string& name, double seconds, const std::string& switches, std::string* said = nullptr) {
    const std::filesystem::path shot =
        std::filesystem::temp_directory_path() / ("tavo-lecture-" + name + "-" + std::to_string(::getpid()) + ".png");
    const int frames = static_cast<int>(seconds / 0.25);
    const run_result r = run_command(sanitizer_settings() + TAVO_PLAYER +
                                     " --camera none --seed 5 --size 640x480 --step 0.25 --frames " +
                                     std::to_string(frames) + " --screenshot " + shot.string() + " " + switches);
    EXPECT_EQ(r.exit_code, 0) << name << "\n" << r.output;
    if (said) *said = r.output;
    EXPECT_EQ(r.output.find("ERROR: AddressSanitizer"), std::string::npos) << name << "\n" << r.output;
    if (const size_t leaks = r.output.find("SUMMARY: AddressSanitizer"); leaks != std::string::npos)
        std::printf("%s: %s\n", name.c_str(), r.output.substr(leaks, r.output.find('\n', leaks) - leaks).c_str());
    picture p = read_png(shot.string());
    EXPECT_EQ(p.width, shot_width) << name;
    EXPECT_EQ(p.height, shot_height) << name;
    if (const char* keep = std::getenv("TAVO_SHOTS_DIR")) {
        std::error_code ignored;
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / (name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
    std::filesystem::remove(shot);
    return p;
}

// The share of the pixels in [x0, x1) x [y0, y1) that `is` accepts.
double share(const picture& p, int x0, int y0, int x1, int y1, const std::function<bool(const std::uint8_t*)>& is) {
    if (p.width == 0) return 0;
    int n = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) n += is(p.at(x, y));
    return all ? static_cast<double>(n) / all : 0;
}

bool white(const std::uint8_t* px) { return px[0] > 200 && px[1] > 200 && px[2] > 200; }
// The sky of the closing picture: a warm sunset, nothing else on the stage has it.
bool warm(const std::uint8_t* px) { return px[0] > 170 && px[0] > px[2] + 60 && px[1] < 170; }
// Light blue captions ("webcams  video  images" as it turns from blue to white).
bool light_blue(const std::uint8_t* px) { return px[2] > 200 && px[1] > 170 && px[0] > 120 && px[0] < px[2] - 10; }
bool lit(const std::uint8_t* px) { return std::max({px[0], px[1], px[2]}) > 90; }
bool colourful(const std::uint8_t* px) {
    return std::max({px[0], px[1], px[2]}) - std::min({px[0], px[1], px[2]}) > 60;
}

// "menu/tavo" starts on "promotion": return opens it at 0.2 s, so its own time is about the
// host's time.
const std::string into_promotion = "--input 0.2:key:return";

TEST(LecturePlayer, WalksThroughThePromotionTheEffectsAndTheVezLecture) {
    // The opening: page 0 on the left, the title fading, the flag with the live picture.
    const picture opening = run("promotion-opening", 11, into_promotion);
    // The logos and the opening story, under the light blue subtitle.
    const picture logos = run("promotion-logos", 24, into_promotion);
    // The third story with the slides.
    const picture stories = run("promotion-stories", 75, into_promotion);
    // After 118 s: space starts the slide show at 122 s, the water behind it.
    const picture closing = run("promotion-slides", 130, into_promotion + " --input 122:key:space");

    // 130 s of the promotion, Home to the top, and every entry of the effects: the demo
    // lecture, the shader, the dolphin, the water, the spectrum and the wave (left goes back).
    std::string walk =
        into_promotion + " --input 122:key:space --input 126:key:space --input 130:key:menu" +
        " --input 130.5:arrow:down --input 131:key:return" +
        " --input 131.5:arrow:down --input 132:arrow:down --input 132.5:arrow:down --input 133:key:return";
    double at = 133.5;
    for (int entry = 1; entry <= 6; ++entry) {
        if (entry > 1) {
            walk += " --input " + std::to_string(at) + ":arrow:down";
            at += 0.5;
        }
        walk += " --input " + std::to_string(at) + ":key:return";
        at += 3;
        if (entry < 6) {
            walk += " --input " + std::to_string(at) + ":arrow:left";
            at += 0.5;
        }
    }
    const picture wave = run("promotion-effects", at + 1, walk);

    // "VEZ Perspectives 2004", the only entry of "menu/present", at its authors' caption.
    const picture vez = run("vez", 32, "--scene menu/present --input 0.2:key:return");
    ASSERT_FALSE(HasFailure());

    const auto left_text = [](const picture& p) { return share(p, 20, 100, 320, 400, white); };
    // The middle of the view, where the slides stand.
    const auto middle = [](const picture& p) { return share(p, 250, 185, 390, 295, lit); };
    const auto flag = [](const picture& p) { return share(p, 200, 380, 440, 460, colourful); };
    std::printf(
        "opening: text %.3f, middle %.3f; logos: caption %.3f; stories: middle %.3f, warm %.3f; "
        "slides: lit %.3f, middle %.3f, text %.3f; wave: flag %.3f\n",
        left_text(opening), middle(opening), share(logos, 0, 300, 640, 380, light_blue), middle(stories),
        share(stories, 160, 120, 480, 360, warm), share(closing, 0, 0, 640, 480, lit), middle(closing),
        left_text(closing), flag(wave));

    // Page 0's six lines; the flag at the foot of the view; nothing in the middle yet.
    EXPECT_GT(left_text(opening), 0.03);
    EXPECT_GT(flag(opening), 0.15);
    EXPECT_LT(middle(opening), 0.3);
    // The subtitle in its band, and the page gone.
    EXPECT_GT(share(logos, 0, 300, 640, 380, light_blue), 0.01);
    EXPECT_LT(left_text(logos), left_text(opening) / 2);
    // The closing picture (a sunset) in the middle, among the stories.
    EXPECT_GT(middle(stories), 0.5);
    EXPECT_GT(share(stories, 160, 120, 480, 360, warm), 0.005);
    // The water fills the stage behind the slides, and page 4 is up.
    EXPECT_GT(share(closing, 0, 0, 640, 480, lit), 0.5);
    EXPECT_GT(middle(closing), 0.5);
    EXPECT_GT(left_text(closing), 0.01);
    // The walk ended on the wave alone: the flag at the foot of the view, no menu, no page.
    EXPECT_GT(flag(wave), 0.1);
    EXPECT_LT(left_text(wave), 0.001);
    EXPECT_LT(middle(wave), 0.05);
    // The VEZ lecture: its captions and its title line at the foot.
    EXPECT_GT(share(vez, 0, 0, 640, 460, white) + share(vez, 0, 0, 640, 460, light_blue), 0.002);
    EXPECT_GT(share(vez, 0, 460, 320, 480, lit), 0.01);
}

// The build's sample data with a "text" folder of the test's own.
struct presenter_root {
    explicit presenter_root(const std::string& vez_text) {
        namespace fs = std::filesystem;
        fs::remove_all(path);
        fs::create_directories(path / "text");
        for (const fs::directory_entry& entry : fs::directory_iterator(TAVO_DATA_DIR))
            if (entry.path().filename() != "text") fs::create_symlink(entry.path(), path / entry.path().filename());
        std::ofstream(path / "text" / "vez.txt", std::ios::binary) << vez_text;
    }
    ~presenter_root() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    presenter_root(const presenter_root&) = delete;
    presenter_root& operator=(const presenter_root&) = delete;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tavo-presenter-root-" + std::to_string(::getpid()));
};

TEST(LecturePlayer, VezClosesOnThePresentersOwnPageAndABadFileOnItsOwn) {
    // At 122 s the VEZ lecture shows its closing page: the title, the author, the
    // institution and the city on the left.
    const std::string into_vez = "--scene menu/present --input 0.2:key:return";
    const auto left_text = [](const picture& p) { return share(p, 20, 100, 320, 400, white); };
    const picture built_in = run("vez-closing", 122, into_vez);

    std::string said;
    picture own;
    {
        // The presenter keeps the title and blanks the three credit lines.
        presenter_root root("# my closing page\n4.6 =\n4.8 =\n4.9 =\n");
        own = run("vez-closing-own", 122, into_vez + " --root " + root.path.string(), &said);
    }
    EXPECT_EQ(said.find("tavo: presenter text"), std::string::npos) << said;

    picture fallen_back;
    {
        presenter_root root("4.6 = Jana\n4.6 = Jana again\n");
        fallen_back = run("vez-closing-bad", 122, into_vez + " --root " + root.path.string(), &said);
        EXPECT_NE(said.find("tavo: presenter text \"" + (root.path / "text" / "vez.txt").string() +
                            "\" line 2: 4.6 set a second time; \"vez\" shows its built-in text"),
                  std::string::npos)
            << said;
    }
    std::printf("closing page text: built in %.4f, own %.4f, bad file %.4f\n", left_text(built_in), left_text(own),
                left_text(fallen_back));
    EXPECT_GT(left_text(built_in), 0.005);
    EXPECT_LT(left_text(own), left_text(built_in) * 0.6) << "three of the four lines are gone";
    EXPECT_GT(left_text(own), 0.001) << "the title stays";
    EXPECT_NEAR(left_text(fallen_back), left_text(built_in), left_text(built_in) * 0.1);
}

}  // namespace
