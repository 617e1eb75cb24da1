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

// Every picture is stored upright, as any viewer shows it and as the demo lays it on the
// surface; the drop and the splash are drawn in the drop's own frame.
struct PictureFile {
    std::string_view name;
    Canvas (*draw)();
};

inline constexpr std::array<PictureFile, 5> kPictureFiles{{
    {"drop.tga", DrawDrop},
    {"splash.tga", DrawSplash},
    {"grid.tga", DrawGrid},
    {"grid_relief.tga", DrawGridRelief},
    {"zentrax2.tga", DrawZentrax},
}};

}  // namespace assets
