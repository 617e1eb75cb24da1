// Marker detection on a 320 x 240 camera picture with two markers (sun and fish, tilted,
// 60 to 70 pixels wide), as the vision object runs it every frame; beside it the pose of
// one marker, and a picture without markers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ar/ar.h"
#include "ar/pattern.h"
#include "marker_designs.h"
#include "marker_picture.h"
#include "pose_refine.h"

#include <opencv2/calib3d.hpp>

namespace {

struct scene {
    cv::Mat two_markers, no_markers;
    scene() {
        const ARParam camera = ar::synth::camera_320x240();
        arInitCparam(&camera);
        for (const char* name : {"sun", "fish"}) {
            cv::Mat page;
            cv::copyMakeBorder(ar::synth::draw_design(name, 256).picture, page, 32, 32, 32, 32, cv::BORDER_CONSTANT,
                               cv::Scalar(255, 255, 255));
            ar::pattern_picture upright;
            std::string error;
            ar::pattern_from_picture(page.data, page.cols, page.rows, static_cast<int>(page.step), 100, upright, error);
            const std::string file = (std::filesystem::temp_directory_path() / (std::string("bench-patt.") + name)).string();
            ar::write_pattern_file(file, ar::orientations_of(upright), error);
            arLoadPatt(file.c_str());
            std::filesystem::remove(file);
        }
        ar::synth::picture_options options;
        options.blur_sigma = 0.6;
        options.noise = 2.0;
        two_markers = ar::synth::camera_picture(
            camera,
            {{ar::synth::draw_design("sun", 128).picture, 80.0, ar::synth::pose_at(420, 20, -15, 30, -70, 10)},
             {ar::synth::draw_design("fish", 128).picture, 80.0, ar::synth::pose_at(380, -20, 25, 200, 75, -10)}},
            options);
        no_markers = ar::synth::camera_picture(camera, {}, options);
    }
};

const scene& the_scene() {
    static const scene s;
    return s;
}

void BM_DetectTwoMarkers(benchmark::State& state) {
    const scene& s = the_scene();
    ARMarkerInfo* markers = nullptr;
    int count = 0;
    for (auto _ : state) {
        arDetectMarker(s.two_markers.data, 100, &markers, &count);
        benchmark::DoNotOptimize(markers);
    }
    if (count != 2) state.SkipWithError("the picture should show two markers");
}
BENCHMARK(BM_DetectTwoMarkers)->Unit(benchmark::kMicrosecond);

void BM_DetectNoMarkers(benchmark::State& state) {
    const scene& s = the_scene();
    ARMarkerInfo* markers = nullptr;
    int count = 0;
    for (auto _ : state) {
        arDetectMarker(s.no_markers.data, 100, &markers, &count);
        benchmark::DoNotOptimize(markers);
    }
}
BENCHMARK(BM_DetectNoMarkers)->Unit(benchmark::kMicrosecond);

// The first marker found in the picture with two; false (the case skipped) when none is.
bool first_marker(benchmark::State& state, ARMarkerInfo* marker) {
    ARMarkerInfo* markers = nullptr;
    int count = 0;
    arDetectMarker(the_scene().two_markers.data, 100, &markers, &count);
    if (count < 1) {
        state.SkipWithError("no marker");
        return false;
    }
    *marker = markers[0];
    return true;
}

void BM_PoseOfOneMarker(benchmark::State& state) {
    ARMarkerInfo marker;
    if (!first_marker(state, &marker)) return;
    const double centre[2] = {0.0, 0.0};
    double pose[3][4];
    for (auto _ : state) benchmark::DoNotOptimize(arGetTransMat(&marker, centre, 80.0, pose));
}
BENCHMARK(BM_PoseOfOneMarker)->Unit(benchmark::kMicrosecond);

// The pose followed from the frame before, as the vision object tracks a marker it saw.
void BM_FollowedPoseOfOneMarker(benchmark::State& state) {
    ARMarkerInfo marker;
    if (!first_marker(state, &marker)) return;
    const double centre[2] = {0.0, 0.0};
    double previous[3][4], pose[3][4];
    arGetTransMat(&marker, centre, 80.0, previous);
    for (auto _ : state) benchmark::DoNotOptimize(arGetTransMatCont(&marker, previous, centre, 80.0, pose));
}
BENCHMARK(BM_FollowedPoseOfOneMarker)->Unit(benchmark::kMicrosecond);

// The refinement a pose ends with, side by side: ours and OpenCV's general solver, from the
// square method's start on the same noisy corners.
template <bool Ours>
void BM_RefinePose(benchmark::State& state) {
    const cv::Matx33d k(340, 0, 160, 0, 340, 120, 0, 0, 1);
    const std::vector<cv::Point3d> square = {{-40, 40, 0}, {40, 40, 0}, {40, -40, 0}, {-40, -40, 0}};
    std::vector<cv::Point2d> image;
    cv::projectPoints(square, cv::Vec3d(0.3, -0.2, 0.4), cv::Vec3d(20, -10, 420), k, cv::noArray(), image);
    image[0] += cv::Point2d(0.4, -0.3);
    image[2] += cv::Point2d(-0.5, 0.2);
    std::vector<cv::Mat> rotations, translations;
    cv::solvePnPGeneric(square, image, k, cv::noArray(), rotations, translations, false, cv::SOLVEPNP_IPPE_SQUARE);
    for (auto _ : state) {
        cv::Vec3d r(rotations[0]), t(translations[0]);
        if constexpr (Ours)
            ar::detail::refine_pose(square, image, k, r, t);
        else
            cv::solvePnPRefineLM(square, image, k, cv::noArray(), r, t);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_RefinePose<true>)->Name("BM_RefinePose/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefinePose<false>)->Name("BM_RefinePose/opencv")->Unit(benchmark::kMicrosecond);

// A frame of the vision object with two markers: detection and both poses.
void BM_TrackTwoMarkers(benchmark::State& state) {
    const scene& s = the_scene();
    ARMarkerInfo* markers = nullptr;
    int count = 0;
    const double centre[2] = {0.0, 0.0};
    double poses[2][3][4];
    for (auto _ : state) {
        arDetectMarker(s.two_markers.data, 100, &markers, &count);
        for (int k = 0; k < count && k < 2; ++k) benchmark::DoNotOptimize(arGetTransMat(&markers[k], centre, 80.0, poses[k]));
    }
    if (count != 2) state.SkipWithError("the picture should show two markers");
}
BENCHMARK(BM_TrackTwoMarkers)->Unit(benchmark::kMicrosecond);

}  // namespace
