// The scenes that matter, drawn unattended (no window, no camera, a fixed step, a seed) and
// compared with reference pictures kept beside this test (reference/NAME.png).
//
// A pixel differs when any channel is more than `channel_tolerance` levels off; a picture
// passes while at most `differing_share` of its pixels differ. A failing comparison writes
// the picture it got and a difference picture (differing pixels red, the rest a dim copy of
// the reference) into reference-failures/ beside the test program, and names them.
//
// scripts/update-reference-pictures.sh rewrites the references on purpose (it runs this test
// with TAVO_UPDATE_REFERENCES=1, which writes every picture got over its reference and says
// so); look at them before committing.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "player_test_support.h"
#include "png_picture.h"

namespace {

namespace fs = std::filesystem;
using player_test::picture;
using player_test::read_png;

constexpr int channel_tolerance = 8;
constexpr double differing_share = 0.005;
constexpr const char* size = "400x300";

struct reference_case {
    const char* name;      // reference/NAME.png
    double seconds;        // of host time, at a quarter second a frame
    const char* switches;  // the scene and its inputs
};

// The generated movie of markers stands in for a camera and for a clip on the flag.
#define MARKERS_MOVIE " --video " TAVO_DATA_DIR "/media/markers.avi"

const reference_case reference_cases[] = {
    // Each menu level.
    {"menu-top", 2, "--scene menu/tavo"},
    {"menu-tutorial", 2, "--scene menu/tavo --input 0.3:arrow:down --input 0.6:key:return"},
    {"menu-scenes", 3, "--scene menu/tavo/3 --input 0.3:arrow:down --input 0.6:arrow:down --input 0.9:key:return"},
    {"menu-effects", 3,
     "--scene menu/tavo/3 --input 0.3:arrow:down --input 0.6:arrow:down --input 0.9:arrow:down --input 1.2:key:return"},
    {"menu-present", 2, "--scene menu/present"},
    // The promotion at four moments: the opening page, the logos, the stories with the
    // slides, the slides over the water.
    {"promotion-11s", 11, "--scene menu/tavo --input 0.2:key:return"},
    {"promotion-24s", 24, "--scene menu/tavo --input 0.2:key:return"},
    {"promotion-75s", 75, "--scene menu/tavo --input 0.2:key:return"},
    {"promotion-130s", 130, "--scene menu/tavo --input 0.2:key:return --input 122:key:space"},
    // The poem, on its first page.
    {"poem", 12, "--scene menu/tavo/1 --input 0.2:key:return"},
    // Every effect object.
    {"shader", 3, "--scene menu/tavo/3/5/2"},
    {"dolphin", 16, "--scene menu/tavo/3/5/3"},
    {"water", 3, "--scene menu/tavo/3/5/4"},
    {"spectrum", 10, "--scene menu/tavo/3/5/5"},
    {"flag", 3, "--scene menu/tavo/3/5/6"},
    {"flag-on-a-clip", 3, "--scene menu/tavo/3/5/6" MARKERS_MOVIE},
    // Vision on its movie: the markers found, a story and the dolphin brought up.
    {"vision", 6, "--scene menu/tavo/3/7/2/2" MARKERS_MOVIE},
};

void PrintTo(const reference_case& c, std::ostream* os) { *os << c.name; }

fs::path reference_path(const std::string& name) { return fs::path(REFERENCE_DIR) / (name + ".png"); }

fs::path failures_dir() { return fs::path(FAILURES_DIR); }

bool write_png(const fs::path& path, const picture& p) {
    return stbi_write_png(path.c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3) != 0;
}

// Differing pixels red, the rest a dim copy of the reference.
picture difference(const picture& got, const picture& want, int* differing) {
    picture diff{want.width, want.height, std::vector<std::uint8_t>(want.rgb.size())};
    *differing = 0;
    for (std::size_t i = 0; i + 2 < want.rgb.size(); i += 3) {
        bool off = false;
        for (int c = 0; c < 3; ++c) off = off || std::abs(got.rgb[i + c] - want.rgb[i + c]) > channel_tolerance;
        *differing += off;
        for (int c = 0; c < 3; ++c)
            diff.rgb[i + c] = off ? (c == 0 ? 255 : 0) : static_cast<std::uint8_t>(want.rgb[i + c] / 4);
    }
    return diff;
}

class ReferencePicture : public testing::TestWithParam<reference_case> {};

TEST_P(ReferencePicture, MatchesItsReference) {
    const reference_case& c = GetParam();
    const fs::path shot = fs::temp_directory_path() / ("tavo-reference-" + std::to_string(::getpid()) + "-" + c.name + ".png");
    const int frames = static_cast<int>(c.seconds / 0.25 + 0.5);
    const run_result r = run_command(std::string(TAVO_PLAYER) + " --headless --camera none --seed 1 --size " + size +
                                     " --step 0.25 --frames " + std::to_string(frames) + " --screenshot " + shot.string() +
                                     " " + c.switches);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const picture got = read_png(shot.string());
    std::filesystem::remove(shot);
    ASSERT_GT(got.width, 0);

    if (std::getenv("TAVO_UPDATE_REFERENCES")) {
        ASSERT_TRUE(write_png(reference_path(c.name), got)) << reference_path(c.name);
        std::printf("rewrote the reference picture %s\n", reference_path(c.name).c_str());
        return;
    }
    const picture want = read_png(reference_path(c.name).string());
    ASSERT_GT(want.width, 0) << "no reference picture " << reference_path(c.name)
                             << " (scripts/update-reference-pictures.sh makes it)";
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int differing = 0;
    const picture diff = difference(got, want, &differing);
    const double share = static_cast<double>(differing) / (static_cast<double>(want.width) * want.height);
    if (share > differing_share) {
        std::error_code ignored;
        fs::create_directories(failures_dir(), ignored);
        const fs::path got_path = failures_dir() / (std::string(c.name) + "-got.png");
        const fs::path diff_path = failures_dir() / (std::string(c.name) + "-diff.png");
        write_png(got_path, got);
        write_png(diff_path, diff);
        char shares[96];
        std::snprintf(shares, sizeof shares, "%.2f %% of the pixels; at most %.2f %% may", 100 * share, 100 * differing_share);
        ADD_FAILURE() << c.name << ": " << differing << " pixels differ by more than " << channel_tolerance
                      << " levels in a channel, " << shares << ". Got: " << got_path << ", difference: " << diff_path
                      << ", reference: " << reference_path(c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ReferencePicture, testing::ValuesIn(reference_cases),
                         [](const testing::TestParamInfo<reference_case>& param) {
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
