// Copying pixels from one surface into another, converting the format and scaling the
// rectangle: what a media source uses to put a captured picture into a texture level.
//
// Works through the surfaces' own LockRect / UnlockRect, so it runs on any device and
// reaches no graphics library itself; both surfaces must be lockable (in memory, or a
// level of a texture that is not a render target). The source is locked read-only.
#pragma once

#include "gfx/resources.h"
#include "gfx/types.h"

namespace gfx {

// How the source rectangle is resampled to the destination's size.
enum class LoadFilter : DWORD {
    None = 1,      // no scaling: the overlap of the two rectangles from their top left
    Point = 2,     // the nearest source pixel
    Linear = 3,    // bilinear, between the four nearest source pixels
    Triangle = 4,  // a tent as wide as a destination pixel covers (bilinear when enlarging,
                   // an average over the covered pixels when shrinking)
    Default = 0xFFFFFFFF,  // Triangle
};

// Copies `sourceRect` of `source` into `destinationRect` of `destination` (null: the whole
// surface). Pixels are converted through 0xAARRGGBB: formats without alpha read as opaque
// and drop it when written; A1R5G5B5 keeps alpha from 0x80 up. A source pixel equal to
// `colorKey` (as 0xAARRGGBB) becomes transparent black before it is filtered; a key of 0
// turns nothing transparent. Formats: A8R8G8B8, X8R8G8B8, R8G8B8, R5G6B5, X1R5G5B5,
// A1R5G5B5, L8.
//
// ERR_INVALIDCALL for a null or identical pair of surfaces, a rectangle outside its
// surface, a format not in the list or an unknown filter; a failed lock's own code.
HRESULT LoadSurfaceFromSurface(Surface* destination, const Rect* destinationRect, Surface* source, const Rect* sourceRect,
                               LoadFilter filter, Color colorKey);

}  // namespace gfx
