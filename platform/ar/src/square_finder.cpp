#include "square_finder.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "camera_model.h"

namespace ar::detail {

namespace {

constexpr double min_area = 70.0;
constexpr double min_side = 8.0;
// How far the polygon may stray from the outline, as a part of the outline's length.
constexpr double corner_tolerance = 0.03;
// The ends of each side near the corners, left out of its line: the corners are rounded.
constexpr double corner_margin = 0.15;

double shoelace(const std::vector<cv::Point>& polygon) {
    double twice_area = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const cv::Point& a = polygon[i];
        const cv::Point& b = polygon[(i + 1) % polygon.size()];
        twice_area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return twice_area / 2.0;
}

bool touches_edge(const cv::Rect& box, int width, int height) {
    return box.x <= 0 || box.y <= 0 || box.x + box.width >= width || box.y + box.height >= height;
}

// Where two lines a x + b y + c = 0 cross; false when they are (nearly) parallel.
bool crossing(const cv::Vec3d& l, const cv::Vec3d& m, cv::Point2d& at) {
    const double det = l[0] * m[1] - m[0] * l[1];
    if (std::abs(det) < 1e-9) return false;
    at = {(l[1] * m[2] - m[1] * l[2]) / det, (m[0] * l[2] - l[0] * m[2]) / det};
    return true;
}

}  // namespace

const std::vector<square_candidate>& square_finder::find(const bgr_view& image, int threshold, const double dist_factor[4],
                                                         bool lens_identity) {
    found_.clear();
    binary_.create(image.height, image.width, CV_8UC1);
    // Dark is a mean of the three channels below the threshold.
    const int dark_below = 3 * threshold;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = image.bgr + static_cast<ptrdiff_t>(y) * image.stride;
        std::uint8_t* out = binary_.ptr<std::uint8_t>(y);
        for (int x = 0; x < image.width; ++x, in += 3) out[x] = in[0] + in[1] + in[2] < dark_below ? 255 : 0;
    }
    // Two levels: every outer boundary of a dark region is at the top, also those inside the
    // holes of other regions (a marker on white paper in a dark surrounding).
    cv::findContours(binary_, contours_, hierarchy_, cv::RETR_CCOMP, cv::CHAIN_APPROX_NONE);
    for (size_t i = 0; i < contours_.size(); ++i) {
        if (hierarchy_[i][3] >= 0) continue;  // the boundary of a hole
        const std::vector<cv::Point>& contour = contours_[i];
        if (contour.size() < 4 * static_cast<size_t>(min_side)) continue;
        if (touches_edge(cv::boundingRect(contour), image.width, image.height)) continue;
        square_candidate candidate;
        if (square_of(contour, dist_factor, lens_identity, candidate)) found_.push_back(candidate);
    }
    std::stable_sort(found_.begin(), found_.end(), [](const square_candidate& a, const square_candidate& b) { return a.area > b.area; });
    return found_;
}

bool square_finder::square_of(const std::vector<cv::Point>& contour, const double dist_factor[4], bool lens_identity,
                              square_candidate& out) {
    const double area = std::abs(shoelace(contour));
    if (area < min_area) return false;
    cv::approxPolyDP(contour, corners_, corner_tolerance * cv::arcLength(contour, true), true);
    if (corners_.size() != 4 || !cv::isContourConvex(corners_)) return false;
    for (size_t k = 0; k < 4; ++k)
        if (cv::norm(corners_[k] - corners_[(k + 1) % 4]) < min_side) return false;

    // Walk the outline clockwise as seen in the image (y down: a positive shoelace).
    clockwise_.assign(contour.begin(), contour.end());
    if (shoelace(corners_) < 0) std::reverse(clockwise_.begin(), clockwise_.end());
    std::array<size_t, 4> at{};
    for (size_t k = 0; k < 4; ++k) {
        const auto hit = std::find(clockwise_.begin(), clockwise_.end(), corners_[k]);
        if (hit == clockwise_.end()) return false;
        at[k] = static_cast<size_t>(hit - clockwise_.begin());
    }
    std::sort(at.begin(), at.end());

    const size_t n = clockwise_.size();
    const auto ideal = [&](cv::Point2d p) { return lens_identity ? p : observed_to_ideal(dist_factor, p); };
    for (size_t k = 0; k < 4; ++k) {
        const size_t from = at[k];
        const size_t length = (at[(k + 1) % 4] + n - from) % n;
        const auto skip = static_cast<size_t>(corner_margin * static_cast<double>(length));
        side_.clear();
        for (size_t j = skip; j + skip <= length; ++j) {
            const cv::Point2d p = ideal(cv::Point2d(clockwise_[(from + j) % n]));
            side_.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        }
        if (side_.size() < 2) return false;
        cv::Vec4f fit;
        cv::fitLine(side_, fit, cv::DIST_L2, 0, 0.01, 0.01);
        // Along the side as the outline runs; outward is a quarter turn to the left of that
        // on screen (y down).
        cv::Point2d direction(fit[0], fit[1]);
        const cv::Point2d run = cv::Point2d(clockwise_[at[(k + 1) % 4]] - clockwise_[from]);
        if (direction.dot(run) < 0) direction = -direction;
        const cv::Point2d outward(direction.y, -direction.x);
        // The boundary runs through the centres of the outermost dark pixels, which lie on
        // average half a pixel inside the edge.
        const cv::Point2d through = cv::Point2d(fit[2], fit[3]) + outward * 0.5;
        out.line[k] = {outward.x, outward.y, -(outward.x * through.x + outward.y * through.y)};
    }
    for (size_t k = 0; k < 4; ++k) {
        cv::Point2d corner;
        if (!crossing(out.line[(k + 3) % 4], out.line[k], corner)) return false;
        const cv::Point2d observed = lens_identity ? corner : ideal_to_observed(dist_factor, corner);
        // A corner far from the polygon's means the sides were not straight.
        if (cv::norm(observed - cv::Point2d(clockwise_[at[k]])) > 0.1 * std::sqrt(area) + 2.0) return false;
        out.vertex[k] = observed;
    }
    cv::Point2d centre;
    const auto through = [](cv::Point2d p, cv::Point2d q) { return cv::Vec3d(p.y - q.y, q.x - p.x, p.x * q.y - q.x * p.y); };
    if (!crossing(through(out.vertex[0], out.vertex[2]), through(out.vertex[1], out.vertex[3]), centre)) return false;
    out.centre = centre;
    out.area = static_cast<int>(std::lround(area));
    return true;
}

}  // namespace ar::detail
