// The rippling water of the water object: a 64 x 64 height field with a velocity per
// cell, of which only a circular pool around cell (32, 32) is live. Drops push the
// velocity down around a cell; each step the waves spread, reflect at the pool's edge,
// lose energy and settle, and the field becomes a mesh: positions, normals from the
// neighbouring heights, an alpha from the angle between the view and the normal, and
// texture coordinates where the refracted view ray meets a spherical bowl under the water.
// The mesh is one indexed triangle strip (water_strip.h) in a dynamic vertex buffer that
// every step rewrites whole.
//
// Use: create, set_device, restore; then add_drop, update and draw in any order and as
// often as the owner likes. Grid neighbours wrap around (row -1 is row 63, and so on).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "gfx/device.h"
#include "gfx/math.h"
#include "water_strip.h"

// One vertex of the water, as the vertex format 0x152 lays it out (36 bytes).
struct water_vertex {
    float x, y, z;
    float nx, ny, nz;
    gfx::DWORD diffuse;  // only the alpha is set
    float u, v;
};

class water_surface {
public:
    using HRESULT = gfx::HRESULT;
    static constexpr int side = tavo_water::grid_side;
    static constexpr int cells = tavo_water::grid_cells;
    static constexpr int index_count = tavo_water::strip_indices;
    static constexpr gfx::DWORD fvf = gfx::FVF_XYZ | gfx::FVF_NORMAL | gfx::FVF_DIFFUSE | gfx::FVF_TEX1;
    static_assert(fvf == 0x152 && gfx::FvfStride(fvf) == sizeof(water_vertex));
    // Where the view ray is bent to: a bowl of this radius whose centre lies this far above
    // the rest level, whatever the surface's own depth.
    static constexpr float bowl_radius = 35.0f;
    static constexpr float bowl_centre_height = 20.0f;

    water_surface();
    ~water_surface();
    water_surface(const water_surface&) = delete;
    water_surface& operator=(const water_surface&) = delete;

    // Keeps the world extent of the grid in x and z and the depth; makes the refraction
    // table if the process has none yet; allocates a flat, still grid the first time.
    // E_OUTOFMEMORY when the grid cannot be had.
    HRESULT create(float size, float depth);
    // The device the buffers are made on; another device than before lets go of the
    // buffers made on the old one.
    HRESULT set_device(gfx::Device* device);
    // Makes (and fills) the index buffer and makes the vertex buffer, each only while it is
    // missing; a buffer that could not be made or filled stays missing, for the next call.
    // ERR_INVALIDCALL without a device, else the first failing device call's code.
    HRESULT restore();

    // A drop at a cell the picker chooses: column first, then row, each the picker's value
    // AND 63. The picker is std::rand unless set.
    HRESULT add_drop();
    void set_cell_picker(std::function<int()> picker);
    // Takes 0.25 from the velocity at (row, column), 0.125 at its four edge neighbours and
    // 0.0625 at its four diagonal ones (both wrapped into the grid).
    void add_drop_at(int row, int column);

    // One step (step()) and its mesh in the vertex buffer, written with a discarding lock
    // (write_mesh()). The step is taken even when the buffer cannot be locked; then only the
    // mesh is missing and the lock's code (ERR_INVALIDCALL without a buffer) is returned.
    HRESULT update(const gfx::Vec3& eye);
    // The mesh as one indexed strip with the device's current state. ERR_INVALIDCALL while
    // the buffers are missing, else the first failing device call's code.
    HRESULT draw();

    // The two halves of update, apart so they can be measured and checked.
    //
    // Velocities first: inside the pool each cell's velocity is damped by 0.99 while it is
    // outside +-0.01 and then pulled a quarter of the way toward the weighted mean of its
    // neighbours' heights (edge ones 1/6, diagonal ones 1/12); outside the pool the cell
    // is set still and flat. Then every height moves by its velocity, less the mean of the
    // heights so reached, so the water never rises or sinks as a whole.
    void step();
    // The mesh of the last step into 4,096 vertices, seen from `eye`.
    void write_mesh(water_vertex* out, const gfx::Vec3& eye) const;

    float size() const { return size_; }
    float depth() const { return depth_; }
    // Mean of the heights (plus velocities) found in the last step, before it was removed.
    float mean_height() const { return mean_height_; }
    bool allocated() const { return heights_ != nullptr; }
    // Cells by row and column (wrapped into the grid); the grid must be allocated.
    float height(int row, int column) const { return heights_[spare + index_of(row, column)]; }
    float velocity(int row, int column) const { return velocities_[index_of(row, column)]; }
    void set_cell(int row, int column, float height, float velocity);
    // Whether (row, column) lies in the live pool: a circle of about 28.7 cells around
    // cell (32, 32).
    static constexpr bool in_pool(int row, int column) {
        return (column - 32) * (column - 32) + (row - 32) * (row - 32) < 825;
    }

    gfx::Device* device() const { return device_; }
    gfx::VertexBuffer* vertex_buffer() const { return vertices_.Get(); }
    gfx::IndexBuffer* index_buffer() const { return indices_.Get(); }

private:
    static int index_of(int row, int column) { return ((row & (side - 1)) * side) + (column & (side - 1)); }
    HRESULT make_indices();
    HRESULT make_vertices();

    float size_ = 0;
    float depth_ = 0;
    float inverse_size_ = 0;
    float mean_height_ = 0;
    // Heights and velocities apart, row by row; `before_` holds the heights as the last step
    // found them, which the normals need (write_mesh).
    // Each height grid has a spare cell before its first and after its last, so the mesh
    // can read one column past either end of a row without leaving the allocation.
    static constexpr int spare = 1;
    std::unique_ptr<float[]> heights_;
    std::unique_ptr<float[]> velocities_;
    std::unique_ptr<float[]> before_;
    std::function<int()> picker_;
    gfx::Device* device_ = nullptr;
    gfx::Ref<gfx::VertexBuffer> vertices_;
    gfx::Ref<gfx::IndexBuffer> indices_;
};
