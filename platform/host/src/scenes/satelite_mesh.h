// The geometry of the host's satelite scene, made fresh for each frame (it moves).
#pragma once

#include <vector>

#include "gfx/types.h"
#include "host/satelite.h"

namespace host::detail {

struct mesh_vertex {
    float x, y, z;
    gfx::DWORD color;
};
constexpr gfx::DWORD mesh_fvf = gfx::FVF_XYZ | gfx::FVF_DIFFUSE;

// A triangle list for `shape` at host time `time` (seconds).
std::vector<mesh_vertex> satelite_mesh(const satelite::shape& shape, double time);

}  // namespace host::detail
