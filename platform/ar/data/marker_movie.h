// The movie of our markers for the player's --video: a desk seen by the 320 x 240 camera,
// first empty, then the sun marker alone, both markers, the fish alone, and empty again,
// the markers swaying, tilting and turning as a hand would hold them.
#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "marker_picture.h"

namespace marker_data {

inline constexpr double movie_seconds = 12.0;

// The markers in view (partly or wholly) at `seconds` into the movie: sun, then fish.
std::vector<ar::synth::placed_marker> movie_markers(double seconds, const cv::Mat& sun, const cv::Mat& fish);

// Writes the movie; false with the reason in `error`.
bool write_marker_movie(const std::string& path, const cv::Mat& sun, const cv::Mat& fish, std::string& error);

}  // namespace marker_data
