// Meshes as the generator builds them: vertices with normals and texture coordinates,
// triangles whose front is the side from which their corners run clockwise (the outward
// normal is cross(p1 - p0, p2 - p0)), as the host's loaders read them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace dolphin_data {

struct vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec2 uv{0.0f};
};

struct mesh {
    std::vector<vertex> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;

    std::uint32_t add(const glm::vec3& position, const glm::vec2& uv);
};

// One cross-section of a tube: its points in order round the tube, each with its texture
// coordinates.
struct ring {
    std::vector<glm::vec3> points;
    std::vector<glm::vec2> uvs;
};

// A closed part: the rings joined in order (all of one size), the first closed by a fan
// to `first_cap`, the last by a fan to `last_cap`. Its triangles face outwards.
void add_tube(mesh& m, const std::vector<ring>& rings, const vertex& first_cap, const vertex& last_cap);

// Six times the volume the triangles from `first` on enclose: positive when their fronts
// face outwards.
double signed_volume(const mesh& m, std::size_t first);

// Each vertex's normal: the area-weighted mean of its triangles' normals.
void compute_normals(mesh& m);

}  // namespace dolphin_data
