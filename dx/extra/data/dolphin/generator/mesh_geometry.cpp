/*
 * Closed triangle meshes are built up part by part. mesh::add appends a vertex with a zero normal.
 * add_tube copies rings into vertices, joins neighbouring rings with quads and closes both ends
 * with fans. It then checks the sign of the volume enclosed by its own triangles and reverses
 * their winding if they face inwards. compute_normals has to run last, after every part is added
 * and after any vertex is moved, because add leaves normals at zero.
 */
#include "mesh_geometry.h"

#include <utility>

namespace dolphin_data {

std::uint32_t mesh::add(const glm::vec3& position, const glm::vec2& uv) {
    vertices.push_back({position, glm::vec3(0.0f), uv});
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

// The rings must be non-empty; the size of the first ring is used for every ring, so each ring
// needs at least that many points and uvs.
void add_tube(mesh& m, const std::vector<ring>& rings, const vertex& first_cap, const vertex& last_cap) {
    // Only the triangles from this index on belong to this tube, so the volume check and any flip
    // leave earlier parts alone.
    const std::size_t first_triangle = m.triangles.size();
    const std::size_t around = rings.front().points.size();
    std::vector<std::uint32_t> starts;
    for (const ring& r : rings) {
        starts.push_back(static_cast<std::uint32_t>(m.vertices.size()));
        for (std::size_t j = 0; j < around; ++j) m.add(r.points[j], r.uvs[j]);
    }
    // The modulo closes each ring: with 24 points round, at(r, 24) is the same vertex as at(r, 0).
    const auto at = [&](std::size_t r, std::size_t j) { return starts[r] + static_cast<std::uint32_t>(j % around); };
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
        for (std::size_t j = 0; j < around; ++j) {
            m.triangles.push_back({at(r, j), at(r, j + 1), at(r + 1, j + 1)});
            m.triangles.push_back({at(r, j), at(r + 1, j + 1), at(r + 1, j)});
        }
    // Only the caps' positions and uvs are used; their normals come later from compute_normals.
    const std::uint32_t head = m.add(first_cap.position, first_cap.uv);
    const std::uint32_t tail = m.add(last_cap.position, last_cap.uv);
    const std::size_t last = rings.size() - 1;
    for (std::size_t j = 0; j < around; ++j) {
        // The two fans are wound in opposite orders, so both end caps face the same way as the
        // side quads.
        m.triangles.push_back({head, at(0, j + 1), at(0, j)});
        m.triangles.push_back({tail, at(last, j), at(last, j + 1)});
    }
    // The rings may run either way round; the enclosed volume says which way is out.
    if (signed_volume(m, first_triangle) < 0.0)
        for (std::size_t t = first_triangle; t < m.triangles.size(); ++t) std::swap(m.triangles[t][1], m.triangles[t][2]);
}

// Summing a·(b×c) over a closed surface gives six times its volume, whatever the origin.
double signed_volume(const mesh& m, std::size_t first) {
    double volume = 0.0;
    for (std::size_t t = first; t < m.triangles.size(); ++t) {
        const glm::dvec3 a(m.vertices[m.triangles[t][0]].position);
        const glm::dvec3 b(m.vertices[m.triangles[t][1]].position);
        const glm::dvec3 c(m.vertices[m.triangles[t][2]].position);
        volume += glm::dot(a, glm::cross(b, c));
    }
    return volume;
}

void compute_normals(mesh& m) {
    std::vector<glm::vec3> sums(m.vertices.size(), glm::vec3(0.0f));
    for (const auto& t : m.triangles) {
        const glm::vec3& a = m.vertices[t[0]].position;
        // The cross product is left unnormalised, so larger triangles weigh more in the sum.
        const glm::vec3 n = glm::cross(m.vertices[t[1]].position - a, m.vertices[t[2]].position - a);  // length: twice the area
        for (const std::uint32_t v : t) sums[v] += n;
    }
    for (std::size_t v = 0; v < sums.size(); ++v) {
        const float length = glm::length(sums[v]);
        // A vertex whose sum is zero, because no triangle uses it or its triangles are degenerate,
        // gets the up vector instead of a division by zero.
        m.vertices[v].normal = length > 0.0f ? sums[v] / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

}  // namespace dolphin_data
