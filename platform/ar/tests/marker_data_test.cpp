// The marker data made at build time: the camera the object loads, the description and
// its patterns, the printable pictures, and the movie that shows the markers coming and
// going in the order the vision object is shown with.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "ar/ar.h"
#include "ar_test_support.h"
#include "marker_movie.h"
#include "model_file.h"

namespace {

const std::string data = std::string(TAVO_DATA_DIR) + "/bin/Data/";

class MarkerData : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(arParamLoad((data + "camera_para.dat").c_str(), 1, &camera), 0) << ar::last_error();
        ASSERT_EQ(arInitCparam(&camera), 0) << ar::last_error();
        testing::internal::CaptureStdout();
        models = read_model_file((data + "tavo_data").c_str(), &count);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(models, nullptr) << model_file_error();
    }
    void TearDown() override {
        for (int i = 0; i < count && models; ++i) arFreePatt(models[i].pattern_id);
        std::free(models);
    }
    // The pattern ids seen in a picture of the camera's size.
    std::set<int> ids_in(const cv::Mat& picture) {
        std::set<int> ids;
        ARMarkerInfo* found = nullptr;
        int n = 0;
        EXPECT_EQ(arDetectMarker(picture.data, 100, &found, &n), 0) << ar::last_error();
        for (int i = 0; i < n; ++i)
            if (found[i].id >= 0) ids.insert(found[i].id);
        return ids;
    }

    ARParam camera{};
    model_entry* models = nullptr;
    int count = 0;
};

TEST_F(MarkerData, TheCameraAndTheDescriptionAreThoseOfTheVisionObject) {
    EXPECT_EQ(camera.xsize, 320);
    EXPECT_EQ(camera.ysize, 240);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(models[0].name, "sun");
    EXPECT_STREQ(models[1].name, "fish");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(models[i].width, 80.0);
        EXPECT_EQ(models[i].model_id, 0);
    }
    EXPECT_NE(models[0].pattern_id, models[1].pattern_id);
    // The third design's pattern loads as well.
    const int kanji = arLoadPatt((data + "patt.kanji").c_str());
    EXPECT_GE(kanji, 0) << ar::last_error();
    arFreePatt(kanji);
}

TEST_F(MarkerData, ThePrintablePicturesShowTheirMarkers) {
    for (int i = 0; i < 2; ++i) {
        const cv::Mat page = cv::imread(data + "markers/" + models[i].name + ".png", cv::IMREAD_COLOR);
        ASSERT_FALSE(page.empty()) << models[i].name;
        ARParam sized{};
        ASSERT_EQ(arParamChangeSize(&camera, page.cols, page.rows, &sized), 0);
        ASSERT_EQ(arInitCparam(&sized), 0);
        EXPECT_EQ(ids_in(page), std::set<int>{models[i].pattern_id}) << models[i].name;
    }
}

// Every frame of the movie: each marker wholly in view is found, and nothing else is; the
// movie goes from nothing to the sun, both, the fish and nothing again.
TEST_F(MarkerData, TheMovieShowsTheMarkersComingAndGoing) {
    const std::string command = "ffmpeg -loglevel error -i " + std::string(TAVO_DATA_DIR) + "/media/markers.avi -f rawvideo -pix_fmt bgr24 -";
    FILE* frames = popen(command.c_str(), "r");
    ASSERT_NE(frames, nullptr);
    const cv::Mat sun_design = ar::synth::draw_design("sun", 16).picture, fish_design = ar::synth::draw_design("fish", 16).picture;
    const int sun = models[0].pattern_id, fish = models[1].pattern_id;
    cv::Mat picture(240, 320, CV_8UC3);
    int frame = 0, missed = 0, extra = 0;
    std::vector<std::set<int>> seen;
    while (fread(picture.data, 1, picture.total() * 3, frames) == picture.total() * 3) {
        const double t = frame / 33.0;
        std::set<int> present, whole;  // in the picture at all; whole, a few pixels inside the edge
        for (const auto& m : marker_data::movie_markers(t, sun_design, fish_design)) {
            const int id = m.design.data == sun_design.data ? sun : fish;
            bool inside = true;
            for (const cv::Point2d& c : ar::synth::projected_corners(m, camera))
                inside = inside && c.x > 3 && c.y > 3 && c.x < 316 && c.y < 236;
            present.insert(id);
            if (inside) whole.insert(id);
        }
        const std::set<int> found = ids_in(picture);
        for (int id : whole) missed += found.count(id) == 0 ? 1 : 0;
        for (int id : found) extra += present.count(id) == 0 ? 1 : 0;
        if (seen.empty() || seen.back() != found) seen.push_back(found);
        ++frame;
    }
    pclose(frames);
    EXPECT_EQ(frame, static_cast<int>(marker_data::movie_seconds * 33));
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(extra, 0);
    const std::vector<std::set<int>> order = {{}, {sun}, {sun, fish}, {fish}, {}};
    EXPECT_EQ(seen, order);
}

}  // namespace
