// Camera pictures of markers at known poses: a light backdrop, markers drawn through the
// camera's projection (supersampled, so edges fall between pixels as a lens would put
// them), and optionally the lens's distortion, a little blur and noise.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "ar/ar.h"

namespace ar::synth {

using pose = std::array<std::array<double, 4>, 3>;  // [R | t], marker to camera (see ar/ar.h)

// The camera of our data: 320 x 240, 340 pixels focal length, centred, no distortion.
ARParam camera_320x240();

// A marker seen from `distance` straight ahead of the camera after turning it by `tilt_x`
// about its x axis (top away from the camera for positive angles), then `tilt_y` about its
// y axis and `roll` about the line of sight (degrees), its centre moved by (shift_x,
// shift_y) in the camera's x and y.
pose pose_at(double distance, double tilt_x, double tilt_y, double roll, double shift_x = 0.0, double shift_y = 0.0);

struct placed_marker {
    cv::Mat design;  // the marker picture (square)
    double width;    // its printed width, in the pose's units
    pose where;
};

struct picture_options {
    int seed = 1;
    bool backdrop_shapes = true;  // a few soft shapes on the backdrop
    double blur_sigma = 0.0;
    double noise = 0.0;           // standard deviation of added noise, grey levels
    bool lens = false;            // bend the picture by the camera's lens model
};

// A light, uneven backdrop of width x height.
cv::Mat backdrop(int width, int height, const picture_options& options);
// Draws a marker into `picture` as `camera` sees it (ignoring the lens).
void draw_marker(cv::Mat& picture, const placed_marker& marker, const ARParam& camera);
// The whole picture: backdrop, markers, then lens, blur and noise as asked.
cv::Mat camera_picture(const ARParam& camera, const std::vector<placed_marker>& markers, const picture_options& options);

// Where the camera sees a marker's corners: the pattern's top-left first, then clockwise.
std::array<cv::Point2d, 4> projected_corners(const placed_marker& marker, const ARParam& camera);

}  // namespace ar::synth
