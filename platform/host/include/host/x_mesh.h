// Meshes from DirectX .x files (text format), read by our own reader: what a plug-in would
// have had from D3DXLoadMeshFromX.
//
// The file's vertices come back in the file's order and number, even where faces share
// them, so meshes that are key poses of one another can be blended vertex by vertex.
// Polygons become triangle fans in the file's winding; each triangle's attribute is the
// index of its material in the mesh's material list. Several meshes in one file are put
// together in file order, each moved by the frames it sits in, with the attribute ids of
// each later mesh after those of the earlier ones. Normals are the file's (where one
// vertex is given several, their average); a mesh without normals gets the
// area-weighted average of its faces' normals. Texture coordinates are the file's, or 0.
// Each attribute id has its material (the file's face colour as the diffuse colour, power,
// specular and emissive colours, the texture file name as written); a mesh without a
// material list has one white material. Skin weights, animations and other objects are
// skipped.
#pragma once

#include "gfx/types.h"
#include "host/export.h"
#include "host/mesh_data.h"

namespace host {

// Reads the .x file at `file_path` (a file-system path; map host paths with map_path
// first) into *out. E_FILE_NOT_FOUND when there is no such file, E_FAIL when it is not a
// plain file of at most 64 MiB or not a well-formed text .x file (the reason is said in one
// line on standard error, naming the file), ERR_INVALIDCALL for null arguments. *out is
// cleared on failure.
TAVO_HOST_API gfx::HRESULT load_x_mesh(const char* file_path, mesh_data* out);

}  // namespace host
