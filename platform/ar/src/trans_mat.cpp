// Marker pose from the four corners: the square's pose by the planar method for squares
// (two candidate poses where the view is ambiguous), refined by least squares on the
// corners; the continued form also starts from the previous pose and keeps it when it
// explains the corners as well.
#include <cmath>
#include <string>
#include <vector>

#include <opencv2/calib3d.hpp>

#include "ar/ar.h"
#include "camera_model.h"
#include "pose_refine.h"
#include "tracker_state.h"

namespace {

using ar::detail::fail;

struct pose {
    cv::Vec3d rotation;  // Rodrigues vector, marker (centred) to camera
    cv::Vec3d translation;
};

struct corners {
    std::vector<cv::Point3d> object;  // the square round the origin, in the marker's frame
    std::vector<cv::Point2d> image;   // ideal coordinates, in the same order
};

// The corners of the marker paired with the vertices found: the pattern's top-left corner,
// then clockwise in the image (in the marker's frame, y up: (-,+), (+,+), (+,-), (-,-)).
corners corners_of(const ARMarkerInfo& m, double width) {
    const auto& s = ar::detail::state();
    const double h = width / 2.0;
    corners c;
    c.object = {{-h, h, 0}, {h, h, 0}, {h, -h, 0}, {-h, -h, 0}};
    for (int i = 0; i < 4; ++i) {
        const auto* v = m.vertex[(4 - m.dir + i) % 4];
        const cv::Point2d observed(v[0], v[1]);
        c.image.push_back(s.lens_identity ? observed : ar::detail::observed_to_ideal(s.param.dist_factor, observed));
    }
    return c;
}

double squared_error(const corners& c, const pose& p, const cv::Matx33d& k) {
    std::vector<cv::Point2d> projected;
    cv::projectPoints(c.object, p.rotation, p.translation, k, cv::noArray(), projected);
    double sum = 0.0;
    for (size_t i = 0; i < projected.size(); ++i) {
        const cv::Point2d d = projected[i] - c.image[i];
        sum += d.dot(d);
    }
    return sum / static_cast<double>(projected.size());
}

// [R | t] of a pose of the centred square, moved so that the marker's centre is `center`.
void write_pose(const pose& p, const double center[2], double conv[3][4]) {
    cv::Matx33d r;
    cv::Rodrigues(p.rotation, r);
    const cv::Vec3d t = p.translation - r * cv::Vec3d(center[0], center[1], 0.0);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) conv[i][j] = r(i, j);
        conv[i][3] = t[i];
    }
}

pose read_pose(const double conv[3][4], const double center[2]) {
    cv::Matx33d r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r(i, j) = conv[i][j];
    // Back onto the nearest rotation, whatever rounding the caller's copy went through.
    cv::SVD svd(r);
    const cv::Matx33d u(svd.u), vt(svd.vt);
    r = u * vt;
    pose p;
    cv::Rodrigues(r, p.rotation);
    p.translation = cv::Vec3d(conv[0][3], conv[1][3], conv[2][3]) + r * cv::Vec3d(center[0], center[1], 0.0);
    return p;
}

const char* unusable(const ARMarkerInfo* m, const double center[2], double width, double conv[3][4]) {
    if (!ar::detail::state().has_param) return "no camera parameters are current (arInitCparam)";
    if (!m || !center || !conv) return "no marker, centre or pose";
    if (!(width > 0.0) || !std::isfinite(width)) return "the marker width is not positive";
    if (m->dir < 0 || m->dir > 3) return "the marker's direction is not 0..3";
    return nullptr;
}

// Both poses the corners allow, the better first, each refined on the corners.
std::vector<pose> square_poses(const corners& c, const cv::Matx33d& k) {
    std::vector<cv::Mat> rotations, translations;
    std::vector<pose> poses;
    try {
        cv::solvePnPGeneric(c.object, c.image, k, cv::noArray(), rotations, translations, false, cv::SOLVEPNP_IPPE_SQUARE);
    } catch (const cv::Exception&) {
        return poses;
    }
    for (size_t i = 0; i < rotations.size(); ++i) {
        pose p{cv::Vec3d(rotations[i]), cv::Vec3d(translations[i])};
        ar::detail::refine_pose(c.object, c.image, k, p.rotation, p.translation);
        if (p.translation[2] > 0.0) poses.push_back(p);  // in front of the camera
    }
    return poses;
}

}  // namespace

double arGetTransMat(const ARMarkerInfo* marker_info, const double center[2], double width, double conv[3][4]) {
    if (const char* reason = unusable(marker_info, center, width, conv)) return fail(std::string("arGetTransMat: ") + reason);
    const cv::Matx33d k = ar::detail::camera_matrix(ar::detail::state().param);
    const corners c = corners_of(*marker_info, width);
    const std::vector<pose> poses = square_poses(c, k);
    if (poses.empty()) return fail("arGetTransMat: the corners fit no pose in front of the camera");
    const pose* best = &poses.front();
    double best_error = squared_error(c, *best, k);
    for (const pose& p : poses) {
        const double e = squared_error(c, p, k);
        if (e < best_error) {
            best = &p;
            best_error = e;
        }
    }
    write_pose(*best, center, conv);
    return best_error;
}

double arGetTransMatCont(const ARMarkerInfo* marker_info, const double prev_conv[3][4], const double center[2], double width,
                         double conv[3][4]) {
    if (const char* reason = unusable(marker_info, center, width, conv)) return fail(std::string("arGetTransMatCont: ") + reason);
    if (!prev_conv) return fail("arGetTransMatCont: no previous pose");
    const cv::Matx33d k = ar::detail::camera_matrix(ar::detail::state().param);
    const corners c = corners_of(*marker_info, width);
    pose from_previous = read_pose(prev_conv, center);
    bool have_previous = std::isfinite(from_previous.translation[2]) && from_previous.translation[2] > 0.0;
    if (have_previous) {
        // OpenCV's solver, which stays on the side the pose came from where the corners fit
        // both sides of a nearly face-on square as well (our refinement goes on to the exact
        // fit between them).
        try {
            cv::solvePnP(c.object, c.image, k, cv::noArray(), from_previous.rotation, from_previous.translation, true,
                         cv::SOLVEPNP_ITERATIVE);
        } catch (const cv::Exception&) {
            have_previous = false;
        }
        have_previous = have_previous && from_previous.translation[2] > 0.0;
    }
    const std::vector<pose> poses = square_poses(c, k);
    const pose* best = nullptr;
    double best_error = 0.0;
    for (const pose& p : poses) {
        const double e = squared_error(c, p, k);
        if (!best || e < best_error) {
            best = &p;
            best_error = e;
        }
    }
    // The pose followed from the frame before wins unless it has clearly slipped into a
    // worse fit (squared pixels).
    if (have_previous) {
        const double e = squared_error(c, from_previous, k);
        if (!best || e <= 2.0 * best_error + 0.25) {
            write_pose(from_previous, center, conv);
            return e;
        }
    }
    if (!best) return fail("arGetTransMatCont: the corners fit no pose in front of the camera");
    write_pose(*best, center, conv);
    return best_error;
}
