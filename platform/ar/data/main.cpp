// tavo-marker-data ROOT: the marker data under the data root ROOT.
//   bin/Data/camera_para.dat     the 320 x 240 camera
//   bin/Data/patt.<design>       the pattern of each of our designs
//   bin/Data/markers/<design>.png  the designs to print: 80 mm wide at 300 dots per inch
//   bin/Data/tavo_data           the model description: object 0 the sun, object 1 the fish
//   media/markers.avi            the markers moving in view of the camera
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/ar.h"
#include "ar/pattern.h"
#include "marker_designs.h"
#include "marker_movie.h"
#include "marker_picture.h"

namespace {

namespace fs = std::filesystem;

constexpr int print_side = 944;    // 80 mm at 300 dots per inch (59 cells of 16)
constexpr int print_margin = 118;  // 10 mm
constexpr int pattern_side = 256;  // the picture a pattern is read from

const char* description =
    "# The markers the vision object looks for. Object 0 (the sun) shows a picture story,\n"
    "# object 1 (the fish) the dolphin and a picture.\n"
    "# Per model: kind and name, pattern file (beside this file), printed width (mm), centre.\n"
    "2\n"
    "\n"
    "VRML sun\n"
    "patt.sun\n"
    "80.0\n"
    "0.0 0.0\n"
    "\n"
    "VRML fish\n"
    "patt.fish\n"
    "80.0\n"
    "0.0 0.0\n";

bool fail(const std::string& message) {
    std::fprintf(stderr, "tavo-marker-data: %s\n", message.c_str());
    return false;
}

cv::Mat with_margin(const cv::Mat& design, int margin) {
    cv::Mat page;
    cv::copyMakeBorder(design, page, margin, margin, margin, margin, cv::BORDER_CONSTANT, cv::Scalar(255, 255, 255));
    return page;
}

bool write_pattern(const fs::path& data, const std::string& name) {
    const cv::Mat page = with_margin(ar::synth::draw_design(name, pattern_side).picture, pattern_side / 8);
    ar::pattern_picture upright;
    std::string error;
    if (!ar::pattern_from_picture(page.data, page.cols, page.rows, static_cast<int>(page.step), 100, upright, error))
        return fail("design \"" + name + "\": " + error);
    if (!ar::write_pattern_file((data / ("patt." + name)).string(), ar::orientations_of(upright), error)) return fail(error);
    return true;
}

bool make(const fs::path& root) {
    const fs::path data = root / "bin" / "Data";
    std::error_code ec;
    fs::create_directories(data / "markers", ec);
    if (!ec) fs::create_directories(root / "media", ec);
    if (ec) return fail("cannot make the folders under " + root.string() + ": " + ec.message());

    const ARParam camera = ar::synth::camera_320x240();
    if (arParamSave((data / "camera_para.dat").string().c_str(), 1, &camera) < 0) return fail(ar::last_error());

    for (const std::string& name : ar::synth::design_names()) {
        if (!write_pattern(data, name)) return false;
        const fs::path png = data / "markers" / (name + ".png");
        if (!cv::imwrite(png.string(), with_margin(ar::synth::draw_design(name, print_side).picture, print_margin)))
            return fail("cannot write " + png.string());
    }

    std::ofstream out(data / "tavo_data", std::ios::trunc);
    out << description;
    out.close();
    if (!out) return fail("cannot write " + (data / "tavo_data").string());

    std::string error;
    const int side = 128;
    if (!marker_data::write_marker_movie((root / "media" / "markers.avi").string(), ar::synth::draw_design("sun", side).picture,
                                         ar::synth::draw_design("fish", side).picture, error))
        return fail(error);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: tavo-marker-data ROOT\n");
        return 2;
    }
    return make(argv[1]) ? 0 : 1;
}
