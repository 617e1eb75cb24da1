// What the marker layer's tests share: a scratch folder, pictures of our markers at known
// poses, and comparisons of poses.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "ar/ar.h"
#include "ar/pattern.h"
#include "marker_designs.h"
#include "marker_picture.h"

namespace ar_test {

namespace fs = std::filesystem;

// A folder of its own for one test, removed with everything in it.
class scratch_folder {
public:
    scratch_folder() : path_(fs::temp_directory_path() / ("ar-test-" + std::to_string(::getpid()) + "-" + std::to_string(next()))) {
        fs::create_directories(path_);
    }
    ~scratch_folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    static int next() {
        static int n = 0;
        return n++;
    }
    fs::path path_;
};

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pattern file of one of our designs, read the way the data generator reads it (a
// picture of the design with a white margin), written into `folder`.
inline std::string design_pattern_file(const scratch_folder& folder, const std::string& name) {
    const cv::Mat design = ar::synth::draw_design(name, 256).picture;
    cv::Mat page;
    cv::copyMakeBorder(design, page, 32, 32, 32, 32, cv::BORDER_CONSTANT, cv::Scalar(255, 255, 255));
    ar::pattern_picture upright;
    std::string error;
    if (!ar::pattern_from_picture(page.data, page.cols, page.rows, static_cast<int>(page.step), 100, upright, error)) return {};
    const std::string path = folder.file("patt." + name);
    if (!ar::write_pattern_file(path, ar::orientations_of(upright), error)) return {};
    return path;
}

inline ar::synth::placed_marker marker(const std::string& design, const ar::synth::pose& where, double width = 80.0) {
    return {ar::synth::draw_design(design, 128).picture, width, where};
}

// The angle in degrees of the turn between two poses' rotations.
inline double rotation_difference(const double a[3][4], const ar::synth::pose& b) {
    double trace = 0.0;  // of a^T b
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) trace += a[i][j] * b[static_cast<size_t>(i)][static_cast<size_t>(j)];
    return std::acos(std::clamp((trace - 1.0) / 2.0, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

// The distance between the translations, as a part of the true one's length.
inline double relative_translation_error(const double a[3][4], const ar::synth::pose& b) {
    double d2 = 0.0, n2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double t = b[static_cast<size_t>(i)][3];
        d2 += (a[i][3] - t) * (a[i][3] - t);
        n2 += t * t;
    }
    return std::sqrt(d2 / n2);
}

}  // namespace ar_test
