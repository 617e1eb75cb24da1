// The drops drawn in one pass look as they did when every layer had passes of its own.
//
// The demo runs the same drops twice on the OpenGL device: with its own programs, which
// read all four layers at once (the surface and its drops in one pass, the footprints in
// one more), and with the programs they were made from, kept unchanged in
// data/one_layer_per_pass, which the demo draws a layer at a time. The animations are
// seeded alike and step by the fixed clock, so both runs place the same drops; the screen
// and the wet-areas image stay within 2 levels per channel of each other, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "demo_fixture.h"
#include "plink_gl_fixture.h"
#include "plink_layer_programs.h"
#include "plink_menu.h"

namespace plink::testing {
namespace {

namespace cmd = plink_commands;
namespace fs = std::filesystem;

constexpr int Tolerance = 2;  // levels per channel

// How far apart two pictures of the same size are: the largest difference of a channel,
// and the pixels where it exceeds the tolerance.
struct Difference {
    int largest = 0;
    int pixelsOver = 0;
};
Difference Compare(const Image& a, const Image& b) {
    Difference d;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        int worst = 0;
        for (auto channel : {Red, Green, Blue})
            worst = std::max(worst, std::abs(channel(a.pixels[i]) - channel(b.pixels[i])));
        d.largest = std::max(d.largest, worst);
        d.pixelsOver += worst > Tolerance;
    }
    return d;
}

// What a run shows at its end.
struct Shown {
    Image screen, wetAreas, dry;  // `dry`: the same frame with the drops hidden
    bool readsAllLayers = false;  // which way the run's layer program took the layers
};

struct Case {
    const char* name;
    bool holdMaps;                        // the maps hold what `play` puts there, not the animation's drops
    std::function<void(GlDemo&)> play;    // what happens after the start
};

// Tests are named by their case.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Every 2 x 2 block of every layer of the 32 x 32 maps holds a drop, each layer's a texel
// further along, so drops of all four layers overlap: the heaviest load, and the one where
// the order of the layers shows.
void FullLoad(GlDemo& demo) {
    CPlinkApp& app = demo.App();
    constexpr int N = 32;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(0.0, 0.999), angle(0.0, 6.28);
    app.CPlinkApp::ClearOffsetMaps();
    for (int layer = 0; layer < LayerCount; ++layer)
        for (int j = 0; j < N / 2; ++j)
            for (int i = 0; i < N / 2; ++i) {
                const double x = (2 * i + (layer & 1) + 0.5 + jitter(random)) / N;
                const double y = (2 * j + (layer >> 1) + 0.5 + jitter(random)) / N;
                app.CPlinkApp::PlaceDrop(layer, x, y, angle(random), 0.5 + 0.5 * jitter(random), true);
            }
    app.CPlinkApp::UploadOffsetMaps();
    demo.Frames(2);
}

class PlinkOnePass : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        assets_ = fs::temp_directory_path() / ("plink-one-pass-assets-" + std::to_string(::getpid()));
        const std::string command =
            "'" + std::string(PLINK_ASSETS_TOOL) + "' '" + assets_.string() + "' > /dev/null 2>&1";
        madeAssets_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(assets_); }

    // Runs the case in a fresh demo directory with the demo's pictures; `programs`, when
    // given, replaces the demo's drawing programs by those of that directory.
    Shown Run(const Case& c, const fs::path& programs = {}) {
        DemoDirectory dir;
        for (const char* picture : {"drop.tga", "splash.tga", "grid.tga", "grid_relief.tga", "zentrax2.tga"})
            fs::copy_file(assets_ / picture, picture, fs::copy_options::overwrite_existing);
        if (!programs.empty())
            for (const auto& entry : fs::directory_iterator(programs))
                if (entry.path().extension() == ".glsl")
                    fs::copy_file(entry.path(), entry.path().filename(), fs::copy_options::overwrite_existing);

        Shown shown;
        GlDemo demo(c.holdMaps);
        EXPECT_EQ(demo.Created(), gfx::S_OK);
        if (gfx::Failed(demo.Created())) return shown;
        c.play(demo);
        demo.Command(cmd::Stop);  // the maps and the image stay as they are
        demo.Frames(1);
        shown.screen = demo.Screen();
        shown.wetAreas = demo.WetAreas();
        demo.Command(cmd::HideDrops);
        demo.Frames(1);
        shown.dry = demo.Screen();

        gfx::Ref<gfx::Program> layer;
        EXPECT_EQ(demo.App().Device().CreateProgramFromFile("fp_plink_layer.glsl", gfx::ProgramKind::Fragment, &layer),
                  gfx::S_OK);
        shown.readsAllLayers = layer && ReadsAllLayers(*layer);
        return shown;
    }

    static fs::path assets_;
    static bool madeAssets_;
};
fs::path PlinkOnePass::assets_;
bool PlinkOnePass::madeAssets_ = false;

TEST_P(PlinkOnePass, LooksAsEveryLayerDrawnInPassesOfItsOwn) {
    ASSERT_TRUE(madeAssets_) << "plink-assets did not draw the demo's pictures";
    const Case& c = GetParam();
    const Shown onePass = Run(c);
    const Shown reference = Run(c, PLINK_ONE_LAYER_PER_PASS_DIR);
    ASSERT_TRUE(onePass.readsAllLayers) << "the demo's layer program reads every layer at once";
    ASSERT_FALSE(reference.readsAllLayers) << "the reference programs read a layer each";

    // The load is a real one: many drops on the screen and trails in the image.
    int dropPixels = 0;
    for (std::size_t i = 0; i < reference.screen.pixels.size(); ++i)
        dropPixels += Rgb(reference.screen.pixels[i]) != Rgb(reference.dry.pixels[i]);
    EXPECT_GT(dropPixels, 1000) << Keep(reference.screen, std::string("one-pass-reference-") + c.name);
    int wet = 0;
    for (std::uint32_t p : reference.wetAreas.pixels) wet += Red(p) > 0;
    EXPECT_GT(wet, 1000) << Keep(reference.wetAreas, std::string("one-pass-reference-wet-") + c.name);

    for (const auto& [mine, theirs, what] : {std::tuple{&onePass.screen, &reference.screen, "screen"},
                                             std::tuple{&onePass.wetAreas, &reference.wetAreas, "wet"},
                                             std::tuple{&onePass.dry, &reference.dry, "dry"}}) {
        ASSERT_EQ(mine->pixels.size(), theirs->pixels.size()) << what;
        const Difference d = Compare(*mine, *theirs);
        EXPECT_EQ(d.pixelsOver, 0) << what << ": largest difference " << d.largest << " levels; "
                                   << Keep(*mine, std::string("one-pass-") + what + "-" + c.name) << " against "
                                   << Keep(*theirs, std::string("one-pass-reference-") + what + "-" + c.name);
    }
}

// The animations' own drops: a shower on the plate from the demo's start; larger drops on
// the cylinder; a close look at the plate with the largest drops, where every texel of the
// drop picture shows. And a full load like the frame benchmark's, on the plate and the cylinder.
INSTANTIATE_TEST_SUITE_P(
    Loads, PlinkOnePass,
    ::testing::Values(Case{"shower", false, [](GlDemo& demo) { demo.Frames(150); }},
                      Case{"cylinder", false,
                           [](GlDemo& demo) {
                               demo.Command(cmd::ChangeObject);
                               demo.Command(cmd::MapSize16);
                               demo.Frames(120);
                           }},
                      Case{"close", false,
                           [](GlDemo& demo) {
                               demo.Command(cmd::MapSize8);
                               demo.Char(U'l');
                               demo.Char(U'l');
                               demo.Frames(120);
                           }},
                      Case{"full", true, FullLoad},
                      Case{"full_cylinder", true,
                           [](GlDemo& demo) {
                               demo.Command(cmd::ChangeObject);
                               FullLoad(demo);
                           }}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace plink::testing
