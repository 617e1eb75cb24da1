// The demo's pictures, each drawn from scratch, and the list of files they go to.
#pragma once

#include <array>
#include <string_view>

#include "canvas.h"

namespace assets {

// 64 x 64. Red: the drop's outline (255 inside, 0 outside); gray level: its height.
Canvas DrawDrop();
// 64 x 64. A white splash on black, added into the wet-areas image.
Canvas DrawSplash();
// 256 x 256. Pale tiles with darker grout, the default surface.
Canvas DrawGrid();
// 256 x 256. The relief of DrawGrid as gray levels.
Canvas DrawGridRelief();
// 256 x 256. A coloured plate whose gray levels are its own relief.
Canvas DrawZentrax();

struct PictureFile {
    std::string_view name;
    Canvas (*draw)();
    // Surface pictures are stored half a turn round: the demo's camera looks at the surface
    // from +z with y up, which puts u = 0 on the right and v = 0 at the bottom, and so shows
    // them upright. The drop and the splash are drawn in the drop's own frame.
    bool surface;
};

inline constexpr std::array<PictureFile, 5> kPictureFiles{{
    {"drop.tga", DrawDrop, false},
    {"splash.tga", DrawSplash, false},
    {"grid.tga", DrawGrid, true},
    {"grid_relief.tga", DrawGridRelief, true},
    {"zentrax2.tga", DrawZentrax, true},
}};

}  // namespace assets
