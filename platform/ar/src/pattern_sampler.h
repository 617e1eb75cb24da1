// Reads the inside of a square onto the 16 x 16 cells of a pattern: the inner half of the
// square (inside the border, a quarter of the width on each side), through the homography
// of its corners, each cell the mean of 4 x 4 points.
#pragma once

#include "ar/pattern.h"
#include "square_finder.h"

namespace ar::detail {

// Cell (0, 0) is at the square's vertex 0, the first row runs towards vertex 1.
pattern_picture sample_inside(const bgr_view& image, const square_candidate& square, const double dist_factor[4],
                              bool lens_identity);

}  // namespace ar::detail
