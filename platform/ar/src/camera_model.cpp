/*
 * Models the lens as a distortion that acts only along the radius from a centre (d[0], d[1]), with
 * a scale d[3] and a factor d[2]. It maps points both ways through this model and checks camera
 * parameters before they are used. ideal_to_observed is the forward map in closed form.
 * observed_to_ideal inverts it numerically by solving for the radius. The two C entry points at
 * the end check their pointers and then forward to these functions.
 */
#include "camera_model.h"

#include <cmath>
#include <string>

namespace ar::detail {

namespace {
// d[2] is held in units of 1e-8 per squared pixel, so a stored factor of 100 gives k = 1e-6.
constexpr double distortion_unit = 1e-8;
}

bool lens_is_identity(const double dist_factor[4]) { return dist_factor[2] == 0.0 && dist_factor[3] == 1.0; }

// Scales the offset from the centre by s, then shrinks it by 1 - k r^2, with r the scaled length.
// For example, with k = 1e-6 and s = 1, an offset of 100 pixels becomes 100 * (1 - 0.01) = 99.
cv::Point2d ideal_to_observed(const double d[4], cv::Point2d ideal) {
    const cv::Point2d c(d[0], d[1]);
    const cv::Point2d u = (ideal - c) * d[3];
    const double p = 1.0 - d[2] * distortion_unit * u.dot(u);
    return c + u * p;
}

// The model bends along the radius only, so the inverse is one equation in the radius:
// rho (1 - k rho^2) = |observed - c|, solved by Newton's method from rho = |observed - c|.
cv::Point2d observed_to_ideal(const double d[4], cv::Point2d observed) {
    const cv::Point2d c(d[0], d[1]);
    const cv::Point2d q = observed - c;
    const double target = std::hypot(q.x, q.y);
    // A point at the centre has no direction to rescale, so it maps to the centre. A zero scale
    // would divide by zero in the return line.
    if (target == 0.0 || d[3] == 0.0) return c;
    const double k = d[2] * distortion_unit;
    double rho = target;
    for (int i = 0; i < 20; ++i) {
        const double g = rho - k * rho * rho * rho - target;
        const double slope = 1.0 - 3.0 * k * rho * rho;
        if (slope <= 0.0) break;  // past the lens's turning point: keep the last estimate
        const double step = g / slope;
        rho -= step;
        // Stops once the step falls below 1e-10 relative to the radius; otherwise stops after 20
        // iterations.
        if (std::abs(step) < 1e-10 * (1.0 + rho)) break;
    }
    // Rescales the observed offset to length rho, then divides out the scale s, which the forward
    // map applied.
    return c + q * (rho / target / d[3]);
}

cv::Matx33d camera_matrix(const ARParam& p) {
    // Keeps the first three columns of the projection and drops the fourth.
    return {p.mat[0][0], p.mat[0][1], p.mat[0][2], p.mat[1][0], p.mat[1][1], p.mat[1][2], p.mat[2][0], p.mat[2][1], p.mat[2][2]};
}

std::string unusable_reason(const ARParam& p) {
    if (p.xsize <= 0 || p.ysize <= 0)
        return "image size " + std::to_string(p.xsize) + " x " + std::to_string(p.ysize) + " is not positive";
    // The negated comparison also rejects NaN, which fails every comparison.
    if (!(p.dist_factor[3] > 0.0) || !std::isfinite(p.dist_factor[3])) return "the lens scale factor is not positive";
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(p.dist_factor[i])) return "the lens factors hold a value that is not a number";
    for (const auto& row : p.mat)
        for (double v : row)
            if (!std::isfinite(v)) return "the projection holds a value that is not a number";
    // A near-zero determinant means the camera matrix is taken as singular.
    if (std::abs(cv::determinant(camera_matrix(p))) < 1e-12) return "the projection cannot be inverted";
    return {};
}

}  // namespace ar::detail

int arParamObserv2Ideal(const double dist_factor[4], double ox, double oy, double* ix, double* iy) {
    if (!dist_factor || !ix || !iy) return -1;
    const cv::Point2d p = ar::detail::observed_to_ideal(dist_factor, {ox, oy});
    *ix = p.x;
    *iy = p.y;
    return 0;
}

int arParamIdeal2Observ(const double dist_factor[4], double ix, double iy, double* ox, double* oy) {
    if (!dist_factor || !ox || !oy) return -1;
    const cv::Point2d p = ar::detail::ideal_to_observed(dist_factor, {ix, iy});
    *ox = p.x;
    *oy = p.y;
    return 0;
}
