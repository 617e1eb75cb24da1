// Reading back what a render target shows, for screenshots and movies.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/device.h"

namespace gfx {

// Pixels of a width x height area from the top-left of the current back buffer, row 0 at
// the top, each pixel 0xAARRGGBB (bytes B, G, R, A in memory). Parts of the area outside
// the back buffer are black; an X8 format reads as opaque. Returns the failing call's result
// code, ERR_WRONGTEXTUREFORMAT for a target that is not 32 bits per pixel.
HRESULT ReadBackBuffer(Device& device, UINT width, UINT height, std::vector<std::uint32_t>& pixels);

// The same for any render-target surface.
HRESULT ReadRenderTarget(Device& device, Surface& target, UINT width, UINT height, std::vector<std::uint32_t>& pixels);

}  // namespace gfx
