/*
 * Builds a mesh's GPU buffers from mesh_data and draws them one attribute at a time. create checks
 * the data, stable-sorts the triangles by attribute and records one subset per attribute: its
 * first face in sorted order, its face count and the range of vertices it uses. It then uploads
 * the vertices and the reordered indices. draw_subset binds these buffers and draws one subset's
 * contiguous run of faces. create starts with release(), so a failed create leaves an empty mesh
 * with no device.
 */
#include "host/mesh.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "gfx/filled_buffer.h"

namespace host {

namespace {

// The triangles' corners in `order` as `Index`es, in a managed write-only buffer.
template <class Index>
gfx::HRESULT make_index_buffer(gfx::Device& device, const std::vector<std::uint32_t>& indices, const std::vector<std::uint32_t>& order,
                               gfx::Ref<gfx::IndexBuffer>* out) {
    // Faces are copied in sorted order, so each subset's triangles sit together in the buffer;
    // with Index = uint16_t the cast narrows each index to 16 bits.
    std::vector<Index> sorted;
    sorted.reserve(3 * order.size());
    for (const std::uint32_t face : order)
        for (std::uint32_t corner = 0; corner < 3; ++corner) sorted.push_back(static_cast<Index>(indices[3 * face + corner]));
    constexpr gfx::Format format = sizeof(Index) == 2 ? gfx::FMT_INDEX16 : gfx::FMT_INDEX32;
    return gfx::CreateFilledIndexBuffer(device, std::as_bytes(std::span(sorted)), gfx::USAGE_WRITEONLY, format, gfx::POOL_MANAGED, out);
}

}  // namespace

gfx::HRESULT mesh::create(gfx::Device* device, const mesh_data& data) {
    release();
    if (!device) return gfx::ERR_INVALIDCALL;
    const std::size_t faces = data.face_count();
    // These limits keep every vertex index and every 3 * face offset within uint32, the type the
    // subsets and the draw call use.
    if (data.indices.size() % 3 != 0 || data.attributes.size() != faces || data.vertices.size() > 0xFFFFFFFFu || faces > 0xFFFFFFFFu / 3)
        return gfx::ERR_INVALIDCALL;
    // Every index must name an existing vertex; this is checked before any buffer is made.
    if (std::any_of(data.indices.begin(), data.indices.end(), [&](std::uint32_t i) { return i >= data.vertices.size(); }))
        return gfx::ERR_INVALIDCALL;
    // device_ is set so that draw_subset accepts this device, but with no subsets it draws
    // nothing.
    if (faces == 0) {  // nothing to draw, nothing to make
        device_ = device;
        return gfx::S_OK;
    }

    // Triangles sorted by attribute, each attribute's in their own order.
    std::vector<std::uint32_t> order(faces);
    std::iota(order.begin(), order.end(), 0u);
    // Example: attributes {2, 0, 2, 0} give order {1, 3, 0, 2}, which forms subset 0 (face_start
    // 0, face_count 2) and subset 2 (face_start 2, face_count 2).
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return data.attributes[a] < data.attributes[b]; });
    std::vector<subset> subsets;
    for (std::uint32_t k = 0; k < faces; ++k) {
        const std::uint32_t face = order[k];
        // A new subset starts with vertex_start at the largest uint32 and vertex_count 0, so its
        // first corner sets the range.
        if (subsets.empty() || subsets.back().attribute != data.attributes[face]) subsets.push_back({data.attributes[face], k, 0, 0xFFFFFFFFu, 0});
        subset& s = subsets.back();
        ++s.face_count;
        for (std::uint32_t corner = 0; corner < 3; ++corner) {
            const std::uint32_t v = data.indices[3 * face + corner];
            // Example: corners 5, 2, 9 give start 5 count 1, then start 2 count 4, then start 2
            // count 8, i.e. vertices 2 to 9.
            const std::uint32_t last = s.vertex_count ? s.vertex_start + s.vertex_count - 1 : v;
            s.vertex_start = std::min(s.vertex_start, v);
            s.vertex_count = std::max(last, v) - s.vertex_start + 1;
        }
    }

    gfx::Ref<gfx::VertexBuffer> vertices;
    gfx::Ref<gfx::IndexBuffer> indices;
    if (const gfx::HRESULT hr = gfx::CreateFilledVertexBuffer(*device, std::as_bytes(std::span(data.vertices)), gfx::USAGE_WRITEONLY,
                                                              mesh_data::fvf, gfx::POOL_MANAGED, &vertices);
        gfx::Failed(hr))
        return hr;
    if (const gfx::HRESULT hr = data.sixteen_bit_indices() ? make_index_buffer<std::uint16_t>(*device, data.indices, order, &indices)
                                                           : make_index_buffer<std::uint32_t>(*device, data.indices, order, &indices);
        gfx::Failed(hr))
        return hr;

    // Members are set only after both buffers were made, so a failure above leaves the mesh as
    // release() left it.
    device_ = device;
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    subsets_ = std::move(subsets);
    vertex_count_ = static_cast<std::uint32_t>(data.vertices.size());
    face_count_ = static_cast<std::uint32_t>(faces);
    return gfx::S_OK;
}

gfx::HRESULT mesh::draw_subset(gfx::Device* device, int attribute) const {
    if (!device || device != device_) return gfx::ERR_INVALIDCALL;
    // A negative attribute never matches. An attribute with no subset is not an error: nothing is
    // drawn and S_OK is returned.
    const auto found = std::find_if(subsets_.begin(), subsets_.end(), [&](const subset& s) { return attribute >= 0 && s.attribute == static_cast<std::uint32_t>(attribute); });
    if (found == subsets_.end()) return gfx::S_OK;
    if (const gfx::HRESULT hr = device->SetFVF(mesh_data::fvf); gfx::Failed(hr)) return hr;
    if (const gfx::HRESULT hr = device->SetStreamSource(0, vertices_.Get(), 0, sizeof(mesh_vertex)); gfx::Failed(hr)) return hr;
    if (const gfx::HRESULT hr = device->SetIndices(indices_.Get()); gfx::Failed(hr)) return hr;
    // Base vertex 0, because the indices are absolute; each face takes three index entries, so its
    // run starts at 3 * face_start. The subset's vertex range bounds the vertices the draw reads.
    return device->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, 0, found->vertex_start, found->vertex_count, 3 * found->face_start, found->face_count);
}

void mesh::release() {
    vertices_.Reset();
    indices_.Reset();
    subsets_.clear();
    vertex_count_ = face_count_ = 0;
    device_ = nullptr;
}

}  // namespace host
