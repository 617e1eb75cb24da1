// Our own marker designs: a black border a quarter of the side wide round a white inside
// holding a figure that reads differently in each of its four orientations.
#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace ar::synth {

struct marker_design {
    std::string name;  // "sun", "fish", "kanji": the pattern file is "patt." + name
    cv::Mat picture;   // side x side, 24-bit blue green red
};

// One design drawn `side` pixels square (a multiple of 16 draws the figure on whole cells).
marker_design draw_design(const std::string& name, int side);
// The names of all designs, in the order the data lists them.
const std::vector<std::string>& design_names();

}  // namespace ar::synth
