/*
 * Builds a lit 3D text solid from the word once, puts a copy of it on each device that init is
 * given, and draws it after the base scene's own slots. Restore reads the light colour from one
 * function-local static each time it runs, so set_light_color on any logo changes the light that
 * every logo sets next. The screen quad in slot 0 is made but kept skipped, so only the solid is
 * seen.
 */
#include "text_logo.h"

#include <cstdio>

#include "bounded_copy.h"
#include "host/text_mesh.h"
#include "screen_quad.h"

namespace {

// Shared by every logo, as the presentations light them all alike.
gfx::ColorValue& shared_light_color() {
    static gfx::ColorValue color{};
    return color;
}

gfx::ColorValue times(const gfx::ColorValue& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

}  // namespace

void text_logo::set_light_color(const gfx::ColorValue& color) { shared_light_color() = color; }

gfx::ColorValue text_logo::light_color() { return shared_light_color(); }

text_logo::text_logo(const char* word) {
    std::snprintf(_kind, sizeof _kind, "logo");
    // A null word falls back to default_word; copy_bounded keeps the word inside word_.
    blocks::copy_bounded(word_, sizeof word_, word ? word : default_word);
    scale(0.9f);
    _count = 1;
    _scenes[0] = new screen_quad(nullptr);
    // A skip flag of 1 keeps the base render from drawing the screen quad in slot 0.
    _skip[0] = 1;
    end(8);
    _repeat = 0;
    scale(0.5f);
    translation(-0.8f, 1.5f, -2.5f);
}

text_logo::~text_logo() = default;

text_logo::HRESULT text_logo::init(gfx::Device* device) {
    if (!device) return gfx::E_POINTER;
    _device = device;
    // The solid does not depend on the device: made once, put on every device met.
    if (!shaped_) {
        if (const HRESULT hr = host::text_mesh(font_face, word_, deviation, extrusion, &shape); gfx::Failed(hr)) return hr;
        shaped_ = true;
    }
    // The mesh is made afresh on every init, so it always belongs to the device of the last init.
    if (const HRESULT hr = mesh.create(device, shape); gfx::Failed(hr)) return hr;
    return dxscene::init(device);
}

text_logo::HRESULT text_logo::restore(gfx::Device* device) {
    if (!device) return gfx::E_POINTER;
    _device = device;
    const gfx::ColorValue color = light_color();
    gfx::Light light;
    light.Type = gfx::LIGHT_DIRECTIONAL;
    light.Direction = {0.0f, -0.5f, 1.0f};
    light.Diffuse = color;
    // times scales alpha as well: colour (1, 0.5, 0, 1) gives ambient (0.4, 0.2, 0, 0.4) and
    // specular (0.6, 0.3, 0, 0.6).
    light.Ambient = times(color, 0.4f);
    light.Specular = times(color, 0.6f);
    HRESULT result = device->SetLight(0, &light);
    // The light is enabled only after SetLight succeeded; the two render states are set either
    // way, and their results are not returned.
    if (gfx::Succeeded(result)) result = device->LightEnable(0, 1);
    device->SetRenderState(gfx::RS_NORMALIZENORMALS, 1);
    device->SetRenderState(gfx::RS_SPECULARENABLE, 1);
    return result;
}

text_logo::HRESULT text_logo::render(gfx::Device* device, gfx::BaseTexture* texture) {
    if (!device) return gfx::E_POINTER;
    if (const HRESULT hr = render_begin(device); gfx::Failed(hr)) return hr;
    HRESULT result = dxscene::render(device, texture);
    // Unbinds whatever texture the base slots left set, so the solid is drawn without one.
    device->SetTexture(0, nullptr);
    // A mesh of another device (its init failed here) is not drawn.
    const gfx::VertexBuffer* const made = mesh.vertex_buffer();
    if (made && made->GetDevice() == device->Front()) {
        const HRESULT drawn = mesh.draw_subset(device, 0);
        // A failure of the base render is kept over the mesh's result.
        if (gfx::Succeeded(result)) result = drawn;
    }
    render_end(device);
    return result;
}
