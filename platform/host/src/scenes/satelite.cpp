/*
 * A scene that draws an animated, untextured mesh, either a ring of blocks or a striped knot as
 * its options choose, and then its children. The options are read into shape_ when changed() runs.
 * The mesh is rebuilt from shape_ and the scene time every frame.
 */
#include "host/satelite.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "satelite_mesh.h"

namespace {

float number_option(const dxscene& scene, const char* name, float fallback) {
    // An option that is missing or does not start with a number gives the fallback; "2.5x" reads
    // as 2.5.
    const char* text = scene.opt(name);
    if (!text) return fallback;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    return end != text ? value : fallback;
}

}  // namespace

satelite::satelite(const char* options) {
    std::snprintf(_kind, sizeof _kind, "satelite");
    process(options);
    changed();
}

satelite::~satelite() = default;

void satelite::changed() {
    const char* mesh = opt("mesh");
    // Only the exact mesh name "tiger" picks the knot; any other value, or none, gives the ring.
    shape_.tiger = mesh && std::strcmp(mesh, "tiger") == 0;
    shape_.factor = number_option(*this, "factor", 0.2f);
    // Any non-zero number turns distortion on.
    shape_.distort = number_option(*this, "distort", 0.0f) != 0.0f;
    shape_.scale = number_option(*this, "scale", 1.0f);
    shape_.distance = number_option(*this, "distance", 1.0f);
}

satelite::HRESULT satelite::render(gfx::Device* device, gfx::BaseTexture* texture) {
    if (!device) return gfx::E_POINTER;
    render_begin(device);
    const auto mesh = host::detail::satelite_mesh(shape_, dxtime());
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
    device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_DIFFUSE);
    device->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_SELECTARG1);
    device->SetTextureStageState(0, gfx::TSS_ALPHAARG1, gfx::TA_DIFFUSE);
    device->SetRenderState(gfx::RS_LIGHTING, 0);
    device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    device->SetVertexProgram(nullptr);
    device->SetFragmentProgram(nullptr);
    device->SetFVF(host::detail::mesh_fvf);
    // The mesh is a flat triangle list, three vertices per triangle.
    HRESULT hr = device->DrawPrimitiveUP(gfx::PT_TRIANGLELIST, static_cast<gfx::UINT>(mesh.size() / 3), mesh.data(),
                                         sizeof(host::detail::mesh_vertex));
    const HRESULT children = dxscene::render(device, texture);
    // A failure of the mesh draw takes precedence over the children's result.
    if (gfx::Succeeded(hr)) hr = children;
    render_end(device);
    return hr;
}
