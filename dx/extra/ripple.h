// The host's texture on a flat grid of 64 x 64 points that a vertex program ("Ripple" in
// effects/HLSLwithoutEffects.vsh under the data root) moves each frame: rings of waves
// running out from the middle, which shade and bend the picture.
//
// The object only builds the grid, makes the program and feeds it two constants per frame:
// "mWorldViewProj" (world x view x projection of the scene) and "fTime" (host time).
// `init` makes the declaration and the program, `restore` the grid (once per device; the
// host calls it every frame) and the device states, `compose` sets the constants and
// `render` draws. What could not be made is never used: a failed `init` says why on
// standard error and returns the device's code (the host then does not draw the scene),
// `compose` without a program sets nothing and fails, and `render` without the program,
// the declaration or the grid draws only the children.
#pragma once

#include "gfx/device.h"
#include "host/dxscene.h"

class ripple : public dxscene {
public:
    static constexpr UINT grid_size = 64;                                    // points per side
    static constexpr UINT vertex_count = grid_size * grid_size;              // 4096
    static constexpr UINT index_count = (grid_size - 1) * (grid_size - 1) * 6;  // 23814
    static constexpr UINT triangle_count = index_count / 3;
    static constexpr UINT vertex_stride = 2 * sizeof(float);  // x, y
    // Where the program lives, as a host path (see host/loc.h).
    static constexpr const char* program_path = "D:\\Tavo\\effects\\HLSLwithoutEffects.vsh";
    static constexpr const char* program_entry = "Ripple";

    ripple();
    ~ripple() override;

    HRESULT init(gfx::Device* device) override;
    HRESULT restore(gfx::Device* device) override;
    HRESULT compose(gfx::Device* device, DWORD time_ms) override;
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    int handle(const char* device, const char* value) override;

    // Vertex 64 i + j is (x, y) = ((j / 63 - 0.5) pi, (i / 63 - 0.5) pi); the square between
    // rows i - 1, i and columns j - 1, j is two triangles, six 16-bit indices.
    gfx::Ref<gfx::VertexBuffer> vertices;
    gfx::Ref<gfx::IndexBuffer> indices;
    gfx::Ref<gfx::VertexDeclaration> declaration;  // stream 0: FLOAT2 position at byte 0
    gfx::Ref<gfx::Program> program;
    // The program's constants; valid only while `program` is.
    gfx::ProgramParam world_view_proj;
    gfx::ProgramParam time;

private:
    HRESULT make_program(gfx::Device* d);
    // Makes and fills the grid's buffers unless `d` already has them.
    HRESULT make_grid(gfx::Device* d);
    // The declaration, the program and the grid, all made on `d`.
    bool ready_to_draw(gfx::Device* d) const;
};
