// Finds the outlines of dark squares: binarise at the threshold, take the outer boundary of
// every dark region, keep those with four clear corners, and place each side by a line
// fitted through its boundary, which puts the corners between pixels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace ar::detail {

struct square_candidate {
    int area = 0;                          // pixels inside the outline
    std::array<cv::Point2d, 4> vertex{};   // observed coordinates, clockwise in the image
    std::array<cv::Vec3d, 4> line{};       // side i from vertex i: a x + b y + c = 0, ideal coordinates
    cv::Point2d centre;                    // where the diagonals cross, observed coordinates
};

struct bgr_view {
    const std::uint8_t* bgr;
    int width, height, stride;
};

class square_finder {
public:
    // Squares not touching the image's edge, largest first. `dist_factor` is the lens;
    // `lens_identity` says it changes nothing. The result lives until the next call.
    const std::vector<square_candidate>& find(const bgr_view& image, int threshold, const double dist_factor[4],
                                              bool lens_identity);

private:
    bool square_of(const std::vector<cv::Point>& contour, const double dist_factor[4], bool lens_identity,
                   square_candidate& out);

    cv::Mat binary_;
    std::vector<std::vector<cv::Point>> contours_;
    std::vector<cv::Vec4i> hierarchy_;
    std::vector<cv::Point> clockwise_, corners_;
    std::vector<cv::Point2f> side_;
    std::vector<square_candidate> found_;
};

}  // namespace ar::detail
