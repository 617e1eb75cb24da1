// libFuzzer harness: the camera parameter file (arParamLoad) on any bytes, as many records
// as the bytes fill (at least one, at most 16), and what the marker object does next with a
// record it reads: change its size to the camera image's, make it current, and find the
// pose of a marker in a picture through it (where its lens and projection are used).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "ar/ar.h"
#include "input_file.h"
#include "marker_designs.h"
#include "marker_picture.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// One of our markers straight ahead, as the data's own camera sees it.
const cv::Mat& MarkerPicture() {
    static const cv::Mat picture = [] {
        const ar::synth::placed_marker marker{ar::synth::draw_design("sun", 128).picture, 80.0,
                                              ar::synth::pose_at(400.0, 20.0, -15.0, 10.0)};
        return ar::synth::camera_picture(ar::synth::camera_320x240(), {marker}, {});
    }();
    return picture;
}

void UseCamera(const ARParam& param) {
    ARParam resized{};
    if (arParamChangeSize(&param, kWidth, kHeight, &resized) < 0 || arInitCparam(&resized) < 0) return;
    ARMarkerInfo* markers = nullptr;
    int count = 0;
    if (arDetectMarker(MarkerPicture().data, 100, &markers, &count) < 0) return;
    const double centre[2] = {0.0, 0.0};
    double pose[3][4] = {};
    double next[3][4] = {};
    for (int i = 0; i < count; ++i) {
        if (arGetTransMat(&markers[i], centre, 80.0, pose) < 0) continue;
        arGetTransMatCont(&markers[i], pose, centre, 80.0, next);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile file("camera_para.dat");
    const int records = static_cast<int>(std::clamp<std::size_t>(size / AR_PARAM_RECORD_SIZE, 1, 16));
    std::vector<ARParam> params(static_cast<std::size_t>(records));
    if (arParamLoad(file.Hold(data, size).c_str(), records, params.data()) < 0) return 0;
    for (const ARParam& param : params) UseCamera(param);
    return 0;
}
