// The lens model of the camera parameters (described in ar/ar.h) and the camera matrix.
#pragma once

#include <opencv2/core.hpp>

#include "ar/ar.h"

namespace ar::detail {

// True for a lens that maps ideal coordinates onto themselves (f = 0, s = 1).
bool lens_is_identity(const double dist_factor[4]);
cv::Point2d observed_to_ideal(const double dist_factor[4], cv::Point2d observed);
cv::Point2d ideal_to_observed(const double dist_factor[4], cv::Point2d ideal);
// The left 3 x 3 block of the projection.
cv::Matx33d camera_matrix(const ARParam& param);
// Why the parameters cannot serve for detection, or "" when they can.
std::string unusable_reason(const ARParam& param);

}  // namespace ar::detail
