// An open cylinder, 2 high and of radius 1, spinning about y (mode 0), about z (mode 1) or
// about z the other way (mode 2), with the texture it is drawn with projected onto it from
// the camera.
//
// Its vertex buffer, the device that made it, the texture last drawn with and the texture
// scale are shared by every cylinder of the process. Each `init` makes the buffer afresh on
// its device; a cylinder draws only a buffer of the device it is drawn on.
#pragma once

#include <array>

#include "block_vertices.h"
#include "gfx/device.h"
#include "host/dxscene.h"

class cylinder : public dxscene {
public:
    using vertex = blocks::coloured_vertex;
    static constexpr DWORD fvf = blocks::coloured_fvf;
    static constexpr int vertex_count = 100;
    static constexpr UINT buffer_bytes = vertex_count * sizeof(vertex);
    static constexpr UINT strip_triangles = vertex_count - 2;

    // What all cylinders share.
    struct shared_state {
        gfx::Ref<gfx::VertexBuffer> vertices;
        gfx::Device* device = nullptr;          // of the last init; not owned
        gfx::BaseTexture* texture = nullptr;   // last drawn with; not held
        float scale_x = 1.0f, scale_y = 1.0f;  // as last given to rectangle
    };
    static shared_state& shared();

    // `mode`: 0, 1 or 2 (see above); other values spin as mode 0.
    explicit cylinder(int mode);
    ~cylinder() override;

    // Makes and fills the shared buffer on `device`; E_FAIL when it cannot.
    HRESULT init(gfx::Device* device) override;
    HRESULT restore(gfx::Device* device) override;
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    // Sets the shared texture scale (sx, sy) = (width, height).
    HRESULT rectangle(float width, float height) override;

    // The strip: 50 pairs of a bottom vertex in white and a top vertex in grey.
    static std::array<vertex, vertex_count> strip();
    // The turn of `mode` after `seconds`.
    static gfx::Matrix spin(int mode, float seconds);
    // What maps camera-space positions to texture coordinates: the fixed one inside another
    // window, else one stretched by the texture scale.
    static gfx::Matrix texture_matrix(bool embedded, float scale_x, float scale_y);

    int mode;
};
