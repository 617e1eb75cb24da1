// How the drop programs (the layer and wet-areas programs) take the four offset-map layers.
//
// The demo's programs read all four layers in one pass (samplers OffsetMap0 .. OffsetMap3);
// its layer program draws the surface too, with the drops on it. A program may instead
// read one layer (sampler OffsetMap) and be drawn once per layer holding drops, the layer
// programs blended over the surface program's picture: the form the one-pass programs
// were made from, kept so that tests can draw the same drops both ways and compare.
#pragma once

#include <array>
#include <functional>

#include "gfx/device.h"
#include "offset_maps.h"

namespace plink {

using OffsetTextures = std::array<gfx::Ref<gfx::Texture>, LayerCount>;

// True when the program reads every layer in one pass.
bool ReadsAllLayers(gfx::Program& program);

// True when any layer holds a drop.
bool AnyDrops(const OffsetMaps& maps);

// Binds the surface's pictures to the program's ColorMap, NrmsMap and WetAreas.
void SetSurfaceMaps(gfx::Device& device, gfx::Program& program, gfx::Texture* color, gfx::Texture* normals,
                    gfx::Texture* wetAreas);

// Binds the layers' maps to the program and calls `draw`: once, when the program reads
// every layer and any layer holds drops; otherwise once for each layer holding drops.
void DrawLayers(gfx::Device& device, gfx::Program& program, const OffsetMaps& maps, const OffsetTextures& textures,
                const std::function<void()>& draw);

// Gives the program its table of the ways drops run, `Heading`: (cos, sin) of
// pi - angle x 2 pi / 256 for each angle byte. A program without the table ignores it.
void SetHeadings(gfx::Device& device, gfx::Program& program);

}  // namespace plink
