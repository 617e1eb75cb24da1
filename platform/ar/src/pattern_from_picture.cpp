/*
 * Makes a pattern picture from a picture of a single marker seen head-on. It finds dark square
 * outlines with no lens model and takes the first candidate the finder returns. It then rotates
 * that candidate's vertex order so the vertex nearest the picture's origin comes first, and
 * samples the inside.
 */
#include <algorithm>
#include <string>

#include "ar/pattern.h"
#include "pattern_sampler.h"
#include "square_finder.h"

namespace ar {

bool pattern_from_picture(const std::uint8_t* bgr, int width, int height, int stride, int threshold, pattern_picture& out,
                          std::string& error) {
    // The stride must cover three bytes for each pixel of a row.
    if (!bgr || width <= 0 || height <= 0 || stride < 3 * width) {
        error = "the picture is empty";
        return false;
    }
    if (threshold < 0 || threshold > 255) {
        error = "threshold " + std::to_string(threshold) + " is not in 0..255";
        return false;
    }
    // Centre zero, factor zero and scale one: a lens that maps every point onto itself.
    const double no_lens[4] = {0.0, 0.0, 0.0, 1.0};
    const detail::bgr_view image{bgr, width, height, stride};
    detail::square_finder finder;
    const auto& squares = finder.find(image, threshold, no_lens, true);
    if (squares.empty()) {
        error = "no dark square outline in the picture at threshold " + std::to_string(threshold) +
                " (a marker needs a light margin all round)";
        return false;
    }
    // The picture shows the marker upright: its top-left corner is the vertex nearest the
    // picture's.
    detail::square_candidate square = squares.front();
    // Compares squared distances from the origin (0, 0); on a tie the earlier vertex wins.
    const auto nearest = std::min_element(square.vertex.begin(), square.vertex.end(),
                                          [](const cv::Point2d& a, const cv::Point2d& b) { return a.dot(a) < b.dot(b); });
    // Putting that vertex first makes it cell (0, 0) of the sample, so the pattern comes out
    // upright.
    std::rotate(square.vertex.begin(), nearest, square.vertex.end());
    out = detail::sample_inside(image, square, no_lens, true);
    return true;
}

}  // namespace ar
