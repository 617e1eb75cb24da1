// Least-squares refinement of a camera pose on a few point pairs: Levenberg-Marquardt on the
// reprojection error, the rotation updated by a small turn applied to the current one, with
// derivatives worked out by hand and fixed-size arithmetic, so a square's four corners are
// refined in microseconds (the general solver spends hundreds on its set-up and copies).
#pragma once

#include <span>

#include <opencv2/core.hpp>

namespace ar::detail {

// Refines the pose (a Rodrigues vector and a translation, object to camera) that maps
// `object` onto `image` through the camera matrix `k` (no lens distortion), until it no
// longer improves. The pose is left as it is when a point falls behind the camera.
void refine_pose(std::span<const cv::Point3d> object, std::span<const cv::Point2d> image, const cv::Matx33d& k,
                 cv::Vec3d& rotation, cv::Vec3d& translation);

}  // namespace ar::detail
