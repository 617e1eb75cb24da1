// Text as a solid: what a plug-in would have had from D3DXCreateText.
//
// The glyphs of `face` (found through fontconfig: "Arial" and "Times New Roman" come out
// as their metric-compatible stand-ins) are laid out along the baseline y = 0 from x = 0
// with the font's advances and kerning, in units of the em (a capital letter is about 0.7
// high), y up, '\n' starting a new line below. Their outlines, curves flattened to within
// `deviation`, are filled (holes of letters such as "o" kept) and extruded along +z: the
// front at z = 0 faces -z, the back at z = `extrusion` faces +z, and the side walls face
// outwards. Triangles are clockwise seen from their front, as the device draws them; the
// solid is closed. No texture coordinates, one subset (attribute 0).
#pragma once

#include "gfx/types.h"
#include "host/export.h"
#include "host/mesh_data.h"

namespace host {

// `text` is UTF-8. Empty text gives an empty mesh and S_OK. A face fontconfig has no
// match for falls back to the face fontconfig offers instead, said once per name on
// standard error. `deviation` 0 means one design unit of the font; `extrusion` 0 gives
// front and back in one plane and no walls. E_FAIL when no font can be loaded,
// ERR_INVALIDCALL for null arguments or a negative or non-finite `deviation` or
// `extrusion`. *out is cleared first.
TAVO_HOST_API gfx::HRESULT text_mesh(const char* face, const char* text, float deviation, float extrusion, mesh_data* out);

}  // namespace host
