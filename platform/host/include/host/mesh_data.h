// Meshes as data on the CPU: what the loaders (.x files, 3D text) hand out and what
// host::mesh puts on a device.
//
// Conventions are the device's: left-handed, row vectors, and a triangle's front is the
// side from which its corners run clockwise, so its outward normal is
// cross(p1 - p0, p2 - p0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/types.h"
#include "host/export.h"

namespace host {

// One vertex, laid out as a vertex buffer of FVF_XYZ | FVF_NORMAL | FVF_TEX1 wants it.
struct mesh_vertex {
    gfx::Vector3 position;
    gfx::Vector3 normal;
    float u = 0, v = 0;
};
static_assert(sizeof(mesh_vertex) == 32, "mesh_vertex must match the 32-byte vertex format");

// The material of one subset, as the file gives it.
struct mesh_material {
    gfx::Material material;
    std::string texture;  // the texture's file name as the file writes it; empty for none
};

struct TAVO_HOST_API mesh_data {
    static constexpr gfx::DWORD fvf = gfx::FVF_XYZ | gfx::FVF_NORMAL | gfx::FVF_TEX1;

    std::vector<mesh_vertex> vertices;
    // Three per triangle, into `vertices`. Kept at 32 bits here; a device mesh stores
    // them in 16 bits whenever the vertex count allows (see sixteen_bit_indices).
    std::vector<std::uint32_t> indices;
    // One attribute id (subset) per triangle.
    std::vector<std::uint32_t> attributes;
    // One per attribute id, where the loader knows them (.x files); empty otherwise.
    std::vector<mesh_material> materials;

    std::size_t vertex_count() const { return vertices.size(); }
    std::size_t face_count() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
    // Whether every index fits in 16 bits.
    bool sixteen_bit_indices() const { return vertices.size() <= 0x10000; }
    void clear() {
        vertices.clear();
        indices.clear();
        attributes.clear();
        materials.clear();
    }
};

}  // namespace host
