// The quads the host's scenes draw: a textured quad in the scene's place, and a quad in
// window pixels.
#pragma once

#include "gfx/device.h"

namespace host::detail {

// A quad from (-hw, -hh) to (hw, hh) in the plane z = 0 of the current world transform,
// showing `texture` (v = 0 at the top) modulated by `color`, or `color` alone without a
// texture. Lighting and culling are turned off for it.
gfx::HRESULT draw_quad(gfx::Device* device, gfx::BaseTexture* texture, float hw, float hh, gfx::Color color);

// A quad over window pixels (left, top)-(right, bottom) at depth z, coloured from `top` to
// `bottom`, textured when `texture` is set. Depth test and writes are off for it.
gfx::HRESULT draw_window_quad(gfx::Device* device, gfx::BaseTexture* texture, float left, float top, float right, float bottom,
                              float z, gfx::Color top_color, gfx::Color bottom_color);

}  // namespace host::detail
