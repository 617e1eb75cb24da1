/*
 * Refines a camera pose against matching 3D and image points by Levenberg-Marquardt on the summed
 * squared reprojection error. The projection uses only the first two rows of k, and no lens model.
 * Each iteration builds the normal equations from analytic derivatives, then tries damped steps.
 * The damping rises tenfold after each rejected step and falls tenfold after an accepted one. The
 * rotation changes by a small turn composed on its left. A pose that puts any point behind the
 * camera is returned unchanged.
 */
#include "pose_refine.h"

#include <algorithm>
#include <cmath>

#include <opencv2/calib3d.hpp>

namespace ar::detail {
namespace {

using Matx66d = cv::Matx<double, 6, 6>;
using Vec6d = cv::Vec<double, 6>;

constexpr int max_iterations = 50;

cv::Matx33d cross_matrix(const cv::Vec3d& a) { return {0, -a[2], a[1], a[2], 0, -a[0], -a[1], a[0], 0}; }

// The rotation by the angle |w| about w.
cv::Matx33d turn(const cv::Vec3d& w) {
    const double angle = cv::norm(w);
    // For a tiny angle the first-order form I + [w]x is used, which avoids dividing by a near-zero
    // angle.
    if (angle < 1e-12) return cv::Matx33d::eye() + cross_matrix(w);
    const cv::Vec3d a = w / angle;
    const double c = std::cos(angle), s = std::sin(angle);
    // Rodrigues' formula for a rotation about the unit axis a by the given angle.
    return c * cv::Matx33d::eye() + (1 - c) * (a * a.t()) + s * cross_matrix(a);
}

// The sum of squared reprojection errors; infinite when a point is not in front.
double cost(std::span<const cv::Point3d> object, std::span<const cv::Point2d> image, const cv::Matx33d& k,
            const cv::Matx33d& r, const cv::Vec3d& t) {
    double sum = 0;
    for (size_t i = 0; i < object.size(); ++i) {
        const cv::Vec3d p = r * cv::Vec3d(object[i].x, object[i].y, object[i].z) + t;
        // The negated test also catches NaN. An infinite cost makes any step that moves a point
        // behind the camera count as no improvement.
        if (!(p[2] > 0)) return INFINITY;
        const double u = (k(0, 0) * p[0] + k(0, 1) * p[1]) / p[2] + k(0, 2);
        const double v = (k(1, 0) * p[0] + k(1, 1) * p[1]) / p[2] + k(1, 2);
        sum += (u - image[i].x) * (u - image[i].x) + (v - image[i].y) * (v - image[i].y);
    }
    return sum;
}

// Solves a x = b for a symmetric positive definite a; false when it is not.
bool solve_cholesky(const Matx66d& a, const Vec6d& b, Vec6d& x) {
    Matx66d l;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j <= i; ++j) {
            double sum = a(i, j);
            for (int m = 0; m < j; ++m) sum -= l(i, m) * l(j, m);
            if (i == j) {
                // A pivot that is not positive, NaN included, means the damped matrix is not
                // positive definite.
                if (!(sum > 0)) return false;
                l(i, i) = std::sqrt(sum);
            } else {
                l(i, j) = sum / l(j, j);
            }
        }
    }
    Vec6d y;
    // Forward substitution solves l y = b.
    for (int i = 0; i < 6; ++i) {
        double sum = b[i];
        for (int m = 0; m < i; ++m) sum -= l(i, m) * y[m];
        y[i] = sum / l(i, i);
    }
    // Back substitution solves l^T x = y. Running from index 5 down ensures each x[m] with m > i
    // is already set.
    for (int i = 5; i >= 0; --i) {
        double sum = y[i];
        for (int m = i + 1; m < 6; ++m) sum -= l(m, i) * x[m];
        x[i] = sum / l(i, i);
    }
    return true;
}

}  // namespace

void refine_pose(std::span<const cv::Point3d> object, std::span<const cv::Point2d> image, const cv::Matx33d& k,
                 cv::Vec3d& rotation, cv::Vec3d& translation) {
    cv::Matx33d r;
    cv::Rodrigues(rotation, r);
    cv::Vec3d t = translation;
    double error = cost(object, image, k, r, t);
    if (!std::isfinite(error)) return;
    // The damping carries over between iterations, so a well-behaved fit keeps its small damping.
    double lambda = 1e-3;
    for (int iteration = 0; iteration < max_iterations && error > 0; ++iteration) {
        // The normal equations of the linearised errors: the pose moves by a turn w applied
        // to r and a shift of t, so a point p = r x + t moves by w x (r x) + shift.
        Matx66d a = Matx66d::zeros();
        Vec6d g = Vec6d::all(0);
        for (size_t i = 0; i < object.size(); ++i) {
            const cv::Vec3d turned = r * cv::Vec3d(object[i].x, object[i].y, object[i].z);
            const cv::Vec3d p = turned + t;
            const double iz = 1 / p[2];
            const double u = (k(0, 0) * p[0] + k(0, 1) * p[1]) * iz + k(0, 2) - image[i].x;
            const double v = (k(1, 0) * p[0] + k(1, 1) * p[1]) * iz + k(1, 2) - image[i].y;
            // Derivative of u with respect to p: (k00 / z, k01 / z, -(k00 x + k01 y) / z^2).
            const cv::Matx13d du(k(0, 0) * iz, k(0, 1) * iz, -(k(0, 0) * p[0] + k(0, 1) * p[1]) * iz * iz);
            const cv::Matx13d dv(k(1, 0) * iz, k(1, 1) * iz, -(k(1, 0) * p[0] + k(1, 1) * p[1]) * iz * iz);
            // Turning by w moves the point by w x turned, which equals -turned x w, hence the
            // negated cross matrix.
            const cv::Matx33d dp_dw = -cross_matrix(turned);
            for (const auto& [d, residual] : {std::pair{du, u}, std::pair{dv, v}}) {
                const cv::Matx13d dw = d * dp_dw;
                // One row of the Jacobian: three rotation terms followed by three translation
                // terms.
                const Vec6d j(dw(0, 0), dw(0, 1), dw(0, 2), d(0, 0), d(0, 1), d(0, 2));
                a += j * j.t();
                g += residual * j;
            }
        }
        // A step that lowers the error, damped as far as needed.
        bool improved = false;
        while (!improved && lambda < 1e12) {
            Matx66d damped = a;
            // Damps each diagonal entry in proportion to itself, with a floor of 1e-12 so a zero
            // diagonal entry is still damped.
            for (int d = 0; d < 6; ++d) damped(d, d) += lambda * std::max(a(d, d), 1e-12);
            Vec6d step;
            // Solving with -g gives the step that lowers the linearised error.
            if (solve_cholesky(damped, -g, step)) {
                const cv::Matx33d next_r = turn(cv::Vec3d(step[0], step[1], step[2])) * r;
                const cv::Vec3d next_t = t + cv::Vec3d(step[3], step[4], step[5]);
                const double next_error = cost(object, image, k, next_r, next_t);
                if (next_error < error) {
                    // Convergence is judged before error is overwritten. It is reached when the
                    // drop is at most 1e-14 of the error or the step is tiny.
                    const bool settled = error - next_error <= 1e-14 * error || cv::norm(step) < 1e-14;
                    r = next_r;
                    t = next_t;
                    error = next_error;
                    lambda = std::max(lambda / 10, 1e-12);
                    improved = true;
                    // Setting iteration to the limit ends the outer loop after this pass, and the
                    // continue then leaves the inner loop because improved is true.
                    if (settled) iteration = max_iterations;
                    continue;
                }
            }
            lambda *= 10;
        }
        // If no damping up to 1e12 lowers the error, the current pose is kept.
        if (!improved) break;
    }
    cv::Vec3d refined;
    cv::Rodrigues(r, refined);
    rotation = refined;
    translation = t;
}

}  // namespace ar::detail
