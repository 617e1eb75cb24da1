/*
 * Drives the dolphin through the host's hooks: init owns the device objects, restore sets the
 * camera and fixed device states, compose turns the host's time into vertex-program registers, and
 * render draws with them. The view and projection from restore feed every compose, and the
 * constants compose uploads stay on the device for render's passes.
 */
#include "dolphin.h"

#include <cstdio>

namespace {

constexpr gfx::DWORD fog_colour = 0x00004080;
constexpr gfx::DWORD ambient_colour = 0x00FFFFFF;

}  // namespace

dolphin::dolphin() {
    std::snprintf(_kind, sizeof _kind, "dolphin");
    _three_d = 1;
}

dolphin::~dolphin() = default;

dolphin::HRESULT dolphin::init(gfx::Device* d) {
    // Whatever an earlier init made goes first, so a failure leaves nothing half-made.
    resources = {};
    dolphin_resources made;
    if (const HRESULT hr = load_dolphin_resources(d, &made); gfx::Failed(hr)) return hr;
    resources = std::move(made);
    return dxscene::init(d);
}

dolphin::HRESULT dolphin::restore(gfx::Device* d) {
    if (!d) return gfx::E_POINTER;
    view = dolphin_motion::camera_view();
    projection = dolphin_motion::camera_projection();
    d->SetSamplerState(0, gfx::SAMP_MINFILTER, gfx::TEXF_LINEAR);
    d->SetSamplerState(0, gfx::SAMP_MAGFILTER, gfx::TEXF_LINEAR);
    d->SetRenderState(gfx::RS_ZENABLE, 1);
    d->SetRenderState(gfx::RS_FOGENABLE, 1);
    d->SetRenderState(gfx::RS_FOGCOLOR, fog_colour);
    d->SetRenderState(gfx::RS_AMBIENT, ambient_colour);
    d->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    // Only the registered prototype keeps the depth test; the dolphins inside menus and
    // presentations are drawn over what is there.
    if (_mode != 1) d->SetRenderState(gfx::RS_ZENABLE, 0);
    d->SetRenderState(gfx::RS_LIGHTING, 0);
    d->SetRenderState(gfx::RS_STENCILENABLE, 0);
    d->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
    d->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
    return d->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
}

dolphin::HRESULT dolphin::compose(gfx::Device* d, DWORD) {
    // frame keeps the registers, and each run copies count registers from frame.c[first] onward
    // into the matching vertex constants.
    frame = dolphin_motion::registers_at(static_cast<float>(dxtime()), view, projection);
    if (d)
        for (const auto& run : dolphin_motion::frame_runs) d->SetVertexConstants(run.first, &frame.c[run.first].x, run.count);
    return 0;
}

void dolphin::draw_pass(gfx::Device* d, gfx::Program* program) {
    d->SetVertexDeclaration(resources.declaration);
    d->SetVertexProgram(program);
    // Each key pose is its own stream, numbered by pose, and all share one stride; the declaration
    // bound above maps the streams to the program's inputs.
    for (int k = 0; k < dolphin_resources::key_poses; ++k)
        d->SetStreamSource(static_cast<gfx::UINT>(k), resources.key_vertices[static_cast<std::size_t>(k)], 0, dolphin_resources::vertex_stride);
    d->SetIndices(resources.indices);
    d->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, 0, 0, resources.vertex_count, 0, resources.triangle_count);
}

dolphin::HRESULT dolphin::render(gfx::Device* d, gfx::BaseTexture* texture) {
    if (!d) return gfx::E_POINTER;
    using dolphin_motion::main_pass_ambient;
    using dolphin_motion::second_pass_ambient;
    render_begin(d);
    d->SetTexture(0, texture);
    // Register 22 holds the ambient for the pass and is set before each pass, even when no mesh is
    // drawn.
    d->SetVertexConstants(22, &main_pass_ambient.x, 1);
    const bool ready = resources.ready();
    if (ready) draw_pass(d, resources.main_program);
    d->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    d->SetVertexConstants(22, &second_pass_ambient.x, 1);
    if (ready && _mode != 2) draw_pass(d, resources.second_program);
    d->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
    // Blending, fog and the vertex program are turned off before the children draw, and the depth
    // test is turned back on after them.
    d->SetRenderState(gfx::RS_FOGENABLE, 0);
    d->SetVertexProgram(nullptr);
    const HRESULT hr = dxscene::render(d, texture);
    d->SetRenderState(gfx::RS_ZENABLE, 1);
    render_end(d);
    return hr;
}

int dolphin::handle(const char* d, const char* v) { return dxscene::handle(d, v); }
