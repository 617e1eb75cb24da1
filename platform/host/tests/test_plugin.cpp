// A tiny plug-in for the player's tests: it registers "test/quad", a stage with a red quad
// on the left and a green one on the right; "key" "space" turns the left one blue.
#include "host/dxscene.h"

namespace {

// Scene that fills the square from -1 to 1 in its own space with one colour, then draws its
// children on top.
struct colored_quad : dxscene {
    explicit colored_quad(gfx::DWORD c) : color(c) {}
    gfx::DWORD color;

    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override {
        render_begin(device);
        struct vertex {
            float x, y, z;
            gfx::DWORD color;
        };
        // Strip order is top left, top right, bottom left, bottom right, which makes the two
        // triangles of the square.
        const vertex quad[4] = {{-1, 1, 0, color}, {1, 1, 0, color}, {-1, -1, 0, color}, {1, -1, 0, color}};
        // With no texture, stage 0 passes on only the vertex colour.
        device->SetTexture(0, nullptr);
        device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
        device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_DIFFUSE);
        // Lighting off keeps the vertex colour as it is. No culling draws the quad whichever way
        // it is wound.
        device->SetRenderState(gfx::RS_LIGHTING, 0);
        device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
        device->SetFVF(gfx::FVF_XYZ | gfx::FVF_DIFFUSE);
        // Two triangles taken straight from the local array, stepped by sizeof(vertex).
        device->DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2, quad, sizeof(vertex));
        const HRESULT hr = dxscene::render(device, texture);
        render_end(device);
        return hr;
    }
};

struct test_stage : dxscene {
    // Each quad is scaled by 1.5 and moved 2.5 to either side of the centre.
    test_stage() : left(new colored_quad(0xFFFF0000)), right(new colored_quad(0xFF00FF00)) {
        left->translation(-2.5f, 0, 0);
        left->scale(1.5f);
        right->translation(2.5f, 0, 0);
        right->scale(1.5f);
        _scenes[0] = left;
        _scenes[1] = right;
        _count = 2;
    }
    // Space turns the left quad blue and reports the input as handled with 1. Anything else goes
    // to the base scene.
    int handle(const char* device, const char* value) override {
        if (check(device, value, "key", "space")) {
            left->color = 0xFF0000FF;
            return 1;
        }
        return dxscene::handle(device, value);
    }
    colored_quad* left;
    colored_quad* right;
};

}  // namespace

// Registers one stage under "test/quad" and reports success with 1.
extern "C" int load_test() {
    dvscene::declare("test/quad", new test_stage, 0);
    return 1;
}
