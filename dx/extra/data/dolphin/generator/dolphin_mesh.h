// The dolphin: one mesh (a streamlined body with a beak and a melon, a dorsal fin, two
// flippers and a tail with flukes) and its key poses, which move the same vertices and
// keep the same triangles.
//
// Model units: about 200 from the tip of the beak (x = -100, the dolphin swims towards -x)
// to the trailing edge of the flukes (x = +100); y is up, the back at about +20 and the
// belly at -20. Texture coordinates as skin_layout.h lays the skin picture: u from beak to
// flukes, v from the back round to the belly, so a picture darker at the top is darker on
// the back.
#pragma once

#include "mesh_geometry.h"

namespace dolphin_data {

// The dolphin at rest, its normals computed.
mesh dolphin_at_rest();

// The same mesh with the tail bent by `angle` radians at the flukes (positive: up), the
// body behind the dorsal fin following smoothly; normals computed for the new shape.
mesh dolphin_with_tail(const mesh& rest, float angle);

// How far the tail beats either way in the key poses.
constexpr float tail_beat = 0.6f;

}  // namespace dolphin_data
