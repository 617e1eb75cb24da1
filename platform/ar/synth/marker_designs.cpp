#include "marker_designs.h"

#include <stdexcept>

#include <opencv2/imgproc.hpp>

namespace ar::synth {

namespace {

const cv::Scalar black(0, 0, 0), white(255, 255, 255);

// The figures are drawn on the inside square in units of its side (0..1, y down).
struct inside {
    cv::Mat& picture;
    double origin, span;  // pixels
    cv::Point at(double x, double y) const {
        return {static_cast<int>(origin + x * span + 0.5), static_cast<int>(origin + y * span + 0.5)};
    }
    int length(double l) const { return static_cast<int>(l * span + 0.5); }
    void box(double x0, double y0, double x1, double y1, const cv::Scalar& colour) const {
        cv::rectangle(picture, at(x0, y0), at(x1, y1) - cv::Point(1, 1), colour, cv::FILLED, cv::LINE_AA);
    }
    void polygon(std::initializer_list<cv::Point2d> corners, const cv::Scalar& colour) const {
        std::vector<cv::Point> p;
        for (const cv::Point2d& c : corners) p.push_back(at(c.x, c.y));
        cv::fillPoly(picture, std::vector<std::vector<cv::Point>>{p}, colour, cv::LINE_AA);
    }
};

// A rising sun over the horizon: a disc high on the left, rays, and a bar along the foot.
void draw_sun(const inside& in) {
    cv::circle(in.picture, in.at(0.34, 0.36), in.length(0.2), black, cv::FILLED, cv::LINE_AA);
    for (int k = 0; k < 3; ++k) {
        const double x = 0.66 + 0.1 * k;
        in.polygon({{x, 0.08 + 0.12 * k}, {x + 0.08, 0.08 + 0.12 * k}, {x + 0.08, 0.62}, {x, 0.62}}, black);
    }
    in.box(0.0, 0.78, 1.0, 1.0, black);
}

// A fish swimming to the right in the lower half, a bubble above its head.
void draw_fish(const inside& in) {
    cv::ellipse(in.picture, in.at(0.42, 0.66), cv::Size(in.length(0.3), in.length(0.17)), 0, 0, 360, black, cv::FILLED,
                cv::LINE_AA);
    in.polygon({{0.66, 0.66}, {0.98, 0.46}, {0.98, 0.86}}, black);
    cv::circle(in.picture, in.at(0.26, 0.62), in.length(0.045), white, cv::FILLED, cv::LINE_AA);
    cv::circle(in.picture, in.at(0.22, 0.2), in.length(0.12), black, cv::FILLED, cv::LINE_AA);
}

// A bold glyph of our own: a roof stroke, a tall stem off to the left and a hook at the foot.
void draw_kanji(const inside& in) {
    in.box(0.06, 0.08, 0.94, 0.24, black);
    in.box(0.22, 0.24, 0.4, 0.94, black);
    in.box(0.4, 0.76, 0.86, 0.94, black);
    in.box(0.68, 0.44, 0.86, 0.76, black);
}

}  // namespace

const std::vector<std::string>& design_names() {
    static const std::vector<std::string> names = {"sun", "fish", "kanji"};
    return names;
}

marker_design draw_design(const std::string& name, int side) {
    marker_design d{name, cv::Mat(side, side, CV_8UC3, black)};
    const double border = side / 4.0;
    const cv::Rect inner(static_cast<int>(border + 0.5), static_cast<int>(border + 0.5), side - 2 * static_cast<int>(border + 0.5),
                         side - 2 * static_cast<int>(border + 0.5));
    d.picture(inner).setTo(white);
    const inside in{d.picture, border, side / 2.0};
    if (name == "sun")
        draw_sun(in);
    else if (name == "fish")
        draw_fish(in);
    else if (name == "kanji")
        draw_kanji(in);
    else
        throw std::invalid_argument("no marker design is called \"" + name + "\"");
    return d;
}

}  // namespace ar::synth
