/*
 * colour_quad as a scene: init makes the four-corner vertex buffer and loads the optional picture,
 * restore copies corners into that buffer, rectangle adjusts the texture pairs, and render draws
 * the strip as two triangles. Corners changed by rectangle reach the buffer only when restore
 * runs.
 */
#include "colour_quad.h"

#include <cstdio>

#include "block_clock.h"
#include "host/texture_loader.h"
#include "quad_buffer.h"

colour_quad::colour_quad(const char* file) {
    std::snprintf(_kind, sizeof _kind, "colour");
    if (file) file_ = file;
}

colour_quad::~colour_quad() = default;

colour_quad::HRESULT colour_quad::init(gfx::Device* device) {
    if (!device) return gfx::E_POINTER;
    _device = device;
    // Dropping the old picture first means a failed reload leaves none rather than one from an
    // earlier device.
    picture.Reset();
    if (gfx::Failed(blocks::make_quad_buffer(device, &vertices))) return gfx::E_FAIL;
    if (file_) {
        gfx::Ref<gfx::Texture> loaded;
        // -1, not E_FAIL, lets a caller tell a failed picture from a failed buffer.
        if (gfx::Failed(host::load_texture(device, file_->c_str(), &loaded))) return -1;
        picture = std::move(loaded);
    }
    start_ms = blocks::tick_ms();
    return gfx::S_OK;
}

colour_quad::HRESULT colour_quad::restore(gfx::Device* device) {
    if (!device) return gfx::E_POINTER;
    _device = device;
    return blocks::fill_quad_buffer(device, vertices, corners);
}

colour_quad::HRESULT colour_quad::rectangle(float width, float height) {
    // A picture of its own is shown whole.
    if (!file_) blocks::stretch_texture(corners, width, height);
    return gfx::S_OK;
}

colour_quad::HRESULT colour_quad::render(gfx::Device* device, gfx::BaseTexture* texture) {
    if (!device) return gfx::E_POINTER;
    if (const HRESULT hr = render_begin(device); gfx::Failed(hr)) return hr;
    HRESULT result = gfx::S_OK;
    if (blocks::drawable_on(vertices, device)) {
        // The quad's own picture wins over the texture passed in.
        device->SetTexture(0, picture ? picture.Get() : texture);
        // Selecting only the texture colour ignores the vertex colours, so the white-to-blue
        // shading does not show.
        device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
        device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
        device->SetFVF(fvf);
        device->SetStreamSource(0, vertices, 0, sizeof(vertex));
        result = device->DrawPrimitive(gfx::PT_TRIANGLESTRIP, 0, 2);
    }
    // Runs whenever render_begin succeeded, even when the buffer cannot be drawn on this device.
    render_end(device);
    return result;
}
