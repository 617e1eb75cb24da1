// The sea floor: a square of gently rolling sand below the dolphin's path, its picture
// repeated every 200 units.
#pragma once

#include "mesh_geometry.h"

namespace dolphin_data {

mesh sea_floor();

}  // namespace dolphin_data
