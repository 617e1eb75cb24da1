// The state the classic calls share: the current camera parameters, the pattern table, the
// markers of the last detection and the reason of the last failure.
#pragma once

#include <string>
#include <vector>

#include "ar/ar.h"
#include "pattern_table.h"
#include "square_finder.h"

namespace ar::detail {

struct tracker_state {
    bool has_param = false;
    ARParam param{};
    bool lens_identity = true;
    pattern_table patterns;
    square_finder squares;
    std::vector<ARMarkerInfo> markers;
    std::string error;
};

tracker_state& state();

// Notes the reason of a failure; returns -1 for the caller to return.
int fail(std::string reason);

}  // namespace ar::detail
