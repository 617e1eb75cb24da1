#include "pattern_sampler.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "camera_model.h"

namespace ar::detail {

namespace {
constexpr int points_per_side = 4;  // of a cell
constexpr double inner_from = 0.25, inner_span = 0.5;

// The nearest pixel to coordinate v on an axis whose last pixel is `last`, kept inside the
// picture. Extreme lens parameters can send a point to infinity or make it no number at
// all; such a point reads the first pixel rather than no pixel.
int nearest_pixel(double v, double last) {
    if (!(v > 0.0)) return 0;
    return static_cast<int>(std::min(v, last) + 0.5);
}
}  // namespace

pattern_picture sample_inside(const bgr_view& image, const square_candidate& square, const double dist_factor[4],
                              bool lens_identity) {
    const cv::Point2f unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    cv::Point2f corners[4];
    for (int k = 0; k < 4; ++k) {
        const cv::Point2d p = lens_identity ? square.vertex[static_cast<size_t>(k)]
                                            : observed_to_ideal(dist_factor, square.vertex[static_cast<size_t>(k)]);
        corners[k] = cv::Point2f(static_cast<float>(p.x), static_cast<float>(p.y));
    }
    const cv::Matx33d h = cv::getPerspectiveTransform(unit, corners);

    // Points on a row of the unit square map linearly before the division, so each row's
    // points are one step apart in homogeneous coordinates.
    constexpr int n = pattern_side;
    constexpr int points = n * points_per_side;  // along each side
    constexpr double step = inner_span / points;
    const cv::Vec3d along(h(0, 0) * step, h(1, 0) * step, h(2, 0) * step);
    std::array<int, n * n * 3> sum{};
    const double right = image.width - 1, bottom = image.height - 1;
    for (int i = 0; i < points; ++i) {
        const double v = inner_from + (i + 0.5) * step;
        cv::Vec3d q = h * cv::Vec3d(inner_from + 0.5 * step, v, 1.0);
        int* row_sum = &sum[static_cast<size_t>(i / points_per_side * n * 3)];
        for (int j = 0; j < points; ++j, q += along) {
            cv::Point2d p(q[0] / q[2], q[1] / q[2]);
            if (!lens_identity) p = ideal_to_observed(dist_factor, p);
            const int x = nearest_pixel(p.x, right);
            const int y = nearest_pixel(p.y, bottom);
            const std::uint8_t* pixel = image.bgr + static_cast<ptrdiff_t>(y) * image.stride + 3 * x;
            int* cell = row_sum + j / points_per_side * 3;
            cell[0] += pixel[0];
            cell[1] += pixel[1];
            cell[2] += pixel[2];
        }
    }
    pattern_picture out;
    constexpr int per_cell = points_per_side * points_per_side;
    for (size_t k = 0; k < sum.size(); ++k) out.bgr[k] = static_cast<std::uint8_t>((sum[k] + per_cell / 2) / per_cell);
    return out;
}

}  // namespace ar::detail
