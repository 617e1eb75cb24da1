// A picture for the tool's commands: read the one way data files are read (a plain file
// within a cap, the reason said as it is), decoded by OpenCV from memory, so that the
// tool's line is the only one a bad file gives.
#pragma once

#include <opencv2/core.hpp>

#include <string>

// The picture at `path` in BGR; empty, with the reason in *why, when it cannot be read.
cv::Mat read_picture(const std::string& path, std::string* why);
