// The .x meshes the effect objects read, kept for the whole process: the menu tree holds
// dozens of dolphins, and each would otherwise parse the same key poses again. Only the
// data on the CPU is kept here; the dolphins' buffers made from it are shared per device
// (dolphin_shared_objects.h).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "gfx/types.h"
#include "host/mesh_data.h"

namespace effect_files {

// The mesh of the text .x file at `file` (a file-system path), read with host::load_x_mesh
// the first time and shared afterwards, for as long as the file keeps its size and time
// of change; a changed file is read again. Asked for by the same path. On failure load_x_mesh's code (it says why on
// standard error) and *out is null; failures are not remembered, so a file mended later
// is read.
gfx::HRESULT cached_x_mesh(const std::string& file, std::shared_ptr<const host::mesh_data>* out);

// How many files the cache has read (for the benchmark and the tests).
std::size_t cached_x_mesh_reads();

// Forgets every mesh; those still shared elsewhere live on there.
void forget_cached_x_meshes();

}  // namespace effect_files
