// The pictures of the lobby the water stands in, and of the water itself, each drawn from
// a few numbers so the build makes the same files every time.
#pragma once

#include "picture.h"

namespace water_data {

enum class wall { doorway, windows, counter, notice_board };

// A tiled wall: dark green tiles to shoulder height under a border, cream tiles above,
// with a doorway, windows, a reception counter or a notice board in the middle.
picture lobby_wall(int size, wall kind);
// Marble tiles laid in a chequer, with veins.
picture lobby_floor(int size);
// A suspended ceiling: a grid of panels, every third one a light.
picture lobby_ceiling(int size);
// Blue-green water with the bright network of caustics a pool floor shows.
picture water_surface_picture(int size);

}  // namespace water_data
