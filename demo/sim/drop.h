// One simulated drop, in the surface's texture space.
#pragma once

#include <cstdint>

namespace plink {

struct Drop {
    double x = 0;  // u of the centre; not wrapped, may leave [0, 1)
    double y = 0;  // v of the centre; not wrapped
    double dx = 0;  // u displacement per step
    double dy = 0;  // v displacement per step
    double size = 0;  // in (0, 1]; shrinks every step its own layer takes it
    double angle = 0;  // 3 pi / 2 - theta, theta being the direction of motion
    std::int32_t layer = 0;  // offset-map layer 0..3
    std::int32_t lastChange = 0;  // frame of creation or of the last change of course
};

}  // namespace plink
