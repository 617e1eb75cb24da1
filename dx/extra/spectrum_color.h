// The spectrum's colours: four floats (red, green, blue, alpha; 1 is full) as the blocks'
// rules work with them, and the 0xAARRGGBB words the vertices carry.
#pragma once

#include "gfx/types.h"

namespace spectrum {

// Each byte / 255.
gfx::ColorValue color_of(gfx::DWORD argb);
// Each component 255 at 1 or more, 0 at 0 or less, else rounded from value x 255.
gfx::DWORD argb_of(const gfx::ColorValue& color);

// The colour a block of `ring` is launched with: `base` towards `rim` by the ring's inner
// radius, every component alpha included.
gfx::ColorValue ring_color(int ring, const gfx::ColorValue& base, const gfx::ColorValue& rim);

// A whole number from low to high, both included (the host's generator in the scene).
using random_source = int (*)(int low, int high);

// One step of the drifting colour. Red, green and blue, in that order, each draw a speed
// from `random` (0 to 4, scaled by `step` seconds) and climb by their own step from
// `steps`; a component that would pass 255 takes the new speed instead and wraps round to
// a small value. Alpha becomes 1. `steps` (red, green, blue) are kept between calls.
gfx::ColorValue drift(const gfx::ColorValue& base, int (&steps)[3], float step, random_source random);

}  // namespace spectrum
