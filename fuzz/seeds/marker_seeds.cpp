// Camera parameter and pattern seeds, written by the marker layer's own writers.
#include <stdexcept>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/ar.h"
#include "ar/pattern.h"
#include "marker_designs.h"
#include "marker_picture.h"
#include "seed_files.h"

namespace seeds {

void WriteMarkerSeeds(const std::filesystem::path& root) {
    const std::filesystem::path camera = root / "camera_param";
    std::filesystem::create_directories(camera);
    const ARParam plain = ar::synth::camera_320x240();
    ARParam bent = plain;
    bent.dist_factor[2] = 80.0;  // a lens that bends the picture's edges
    bent.dist_factor[3] = 1.02;
    const ARParam two[2] = {plain, bent};
    if (arParamSave((camera / "one.dat").c_str(), 1, &plain) < 0 || arParamSave((camera / "two.dat").c_str(), 2, two) < 0)
        throw std::runtime_error(ar::last_error());

    const std::filesystem::path pattern = root / "pattern";
    std::filesystem::create_directories(pattern);
    for (const std::string& name : ar::synth::design_names()) {
        // As the data generator does: the design on a white page, read back as a pattern.
        const cv::Mat design = ar::synth::draw_design(name, 128).picture;
        cv::Mat page;
        cv::copyMakeBorder(design, page, 16, 16, 16, 16, cv::BORDER_CONSTANT, cv::Scalar(255, 255, 255));
        ar::pattern_picture upright;
        std::string error;
        if (!ar::pattern_from_picture(page.data, page.cols, page.rows, static_cast<int>(page.step), 100, upright, error) ||
            !ar::write_pattern_file((pattern / ("patt." + name)).string(), ar::orientations_of(upright), error))
            throw std::runtime_error(error);
    }
}

}  // namespace seeds
