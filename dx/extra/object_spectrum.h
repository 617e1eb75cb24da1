// A circular bar display in the manner of a spectrum analyser: a disc of 7 rings and 16
// sectors, each cell a coloured block that jumps up at random and falls back under gravity,
// leaving a fading copy of itself; the ring colours drift and the camera circles the disc.
//
// The blocks move in `restore`, which the host calls every frame, by the host's step; the
// random draws come from the host's generator, so a seeded run repeats. The buffers are
// made once per device. When one cannot be made or filled, `restore` ends there with the
// device's code (the host reports it once), nothing moves, and it tries again next time;
// until the buffers exist `render` draws nothing of its own (the children still are).
#pragma once

#include "gfx/device.h"
#include "host/dxscene.h"
#include "spectrum_geometry.h"

class object_spectrum : public dxscene {
public:
    object_spectrum();
    ~object_spectrum() override;

    HRESULT init(gfx::Device* device) override;
    HRESULT restore(gfx::Device* device) override;
    HRESULT compose(gfx::Device* device, DWORD time_ms) override;
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    int handle(const char* device, const char* value) override;

    // Every vertex, as uploaded: [layer][ring][sector][vertex]; layer 1 is the live block,
    // layer 0 its falling copy. A block's height is the y of its vertex 0 and its colour
    // that vertex's diffuse.
    spectrum_vertex cells[spectrum::layers][spectrum::rings][spectrum::sectors][spectrum::cell_vertices];
    float velocity[spectrum::layers][spectrum::rings][spectrum::sectors];
    gfx::Ref<gfx::VertexBuffer> vertices;  // dynamic, refilled every restore
    gfx::Ref<gfx::IndexBuffer> indices;  // dynamic: the cells nearest the camera first while opaque
    gfx::ColorValue base_color{1.0f, 0.0f, 0.0f, 0.5f};  // drifts
    gfx::ColorValue rim_color{1.0f, 1.0f, 1.0f, 0.5f};
    gfx::ColorValue ring_color[spectrum::rings];  // what a block of each ring is launched with
    gfx::Device* device = nullptr;                // of the last restore or render; not owned
    float time = 0;                               // host time at the last restore
    gfx::Vec3 eye{0.0f, 0.0f, 0.0f};              // the camera at the last restore
    float step = 0;                               // host step at the last block update
    // Opaque blocks drawn nearest the camera first, so the depth test spares the renderer
    // shading what they hide; off, in the cells' order: the same picture for more work.
    bool nearest_first = true;

    // How fast red, green and blue drift: shared by every spectrum, 256 each at load.
    static int color_steps[3];

private:
    // Makes the buffers when there are none on `d`, and fills the index buffer.
    HRESULT make_buffers(gfx::Device* d);
    // Refills the index buffer: opaque blocks nearest the camera first, so the renderer's
    // depth test spares it shading what they hide; blended ones in the cells' order, on
    // which the blend depends.
    HRESULT order_indices(bool nearest);
    // The camera circling the disc at `time`.
    HRESULT set_camera(gfx::Device* d);
    // Moves every block on by the host's step.
    void update_blocks();
    void update_block(int ring, int sector);
};
