// The host's loaders for plug-ins, in one include: textures by host path, .x meshes, 3D
// text, and meshes on a device.
#pragma once

#include "host/mesh.h"
#include "host/mesh_data.h"
#include "host/text_mesh.h"
#include "host/texture_loader.h"
#include "host/x_mesh.h"
