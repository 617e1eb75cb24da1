// A mesh on a device: vertex and index buffers made from mesh_data, with its triangles
// grouped by attribute id into subsets, drawn one subset at a time (D3DX's DrawSubset).
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/device.h"
#include "host/export.h"
#include "host/mesh_data.h"

namespace host {

class TAVO_HOST_API mesh {
public:
    // The triangles of one attribute id, as a range of the index buffer, and the range of
    // vertices they use.
    struct subset {
        std::uint32_t attribute = 0;
        std::uint32_t face_start = 0, face_count = 0;
        std::uint32_t vertex_start = 0, vertex_count = 0;
    };

    mesh() = default;
    mesh(const mesh&) = delete;
    mesh& operator=(const mesh&) = delete;
    mesh(mesh&&) = default;
    mesh& operator=(mesh&&) = default;

    // Makes the buffers (managed, write-only; 32 bytes a vertex, 16-bit indices where they
    // fit) on `device`, in place of any made before. The triangles are stored sorted by
    // attribute (in their order within one attribute); vertices keep their order. An empty
    // mesh makes no buffers and draws nothing. ERR_INVALIDCALL for a null device or data
    // whose indices or attributes do not fit its vertices and triangles.
    gfx::HRESULT create(gfx::Device* device, const mesh_data& data);
    // Draws the triangles of attribute id `attribute` with the device's current state:
    // sets the vertex format, stream 0 and the indices. Nothing (S_OK) for an id the mesh
    // does not have; ERR_INVALIDCALL when the mesh was made on another device.
    gfx::HRESULT draw_subset(gfx::Device* device, int attribute) const;
    // Lets go of the buffers.
    void release();

    std::uint32_t vertex_count() const { return vertex_count_; }
    std::uint32_t face_count() const { return face_count_; }
    const std::vector<subset>& subsets() const { return subsets_; }
    gfx::VertexBuffer* vertex_buffer() const { return vertices_.Get(); }
    gfx::IndexBuffer* index_buffer() const { return indices_.Get(); }

private:
    gfx::Device* device_ = nullptr;
    gfx::Ref<gfx::VertexBuffer> vertices_;
    gfx::Ref<gfx::IndexBuffer> indices_;
    std::vector<subset> subsets_;
    std::uint32_t vertex_count_ = 0, face_count_ = 0;
};

}  // namespace host
