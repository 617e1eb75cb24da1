#include "screen_quad.h"

#include <cstdio>
#include <span>

#include "block_clock.h"
#include "gfx/filled_buffer.h"
#include "host/texture_loader.h"

namespace {

// Depth and 1/w of the corners: at the back of the depth range, so what the scene draws
// afterwards lies in front of the picture.
constexpr float far_depth = 1.0f;
constexpr float corner_depth = 0.9f;  // the lower right corner
constexpr float corner_rhw = 0.2f;

}  // namespace

screen_quad::screen_quad(const char* file) {
    std::snprintf(_kind, sizeof _kind, "screen");
    if (file) file_ = file;
}

screen_quad::~screen_quad() = default;

std::array<screen_quad::vertex, 4> screen_quad::corners(float width, float height, float u, float v) {
    // A fan round the picture, clockwise on the screen (row 0 at the top): the front the
    // device keeps when it culls.
    return {{
        {0.0f, 0.0f, far_depth, corner_rhw, 0.0f, 0.0f},
        {width, 0.0f, far_depth, corner_rhw, u, 0.0f},
        {width, height, corner_depth, corner_rhw, u, v},
        {0.0f, height, far_depth, corner_rhw, 0.0f, v},
    }};
}

screen_quad::HRESULT screen_quad::init(gfx::Device* device) {
    if (!device) return gfx::E_POINTER;
    _device = device;
    vertices.Reset();
    picture.Reset();
    if (file_) {
        gfx::Ref<gfx::Texture> loaded;
        if (gfx::Failed(host::load_texture(device, file_->c_str(), &loaded))) return -1;
        picture = std::move(loaded);
    }
    start_ms = blocks::tick_ms();
    return gfx::S_OK;
}

screen_quad::HRESULT screen_quad::restore(gfx::Device* device) {
    if (!device) return gfx::E_POINTER;
    _device = device;
    gfx::Ref<gfx::Surface> back_buffer;
    if (const HRESULT hr = device->GetBackBuffer(&back_buffer); gfx::Failed(hr)) return hr;
    const gfx::SurfaceDesc size = back_buffer->Desc();
    const float u = file_ ? 1.0f : _view_width;
    const float v = file_ ? 1.0f : _view_height;
    const auto quad = corners(static_cast<float>(size.width), static_cast<float>(size.height), u, v);

    // One buffer per device, refilled every time: the back buffer may have changed size.
    if (!vertices || vertices->GetDevice() != device->Front()) {
        vertices.Reset();
        gfx::Ref<gfx::VertexBuffer> made;
        if (const HRESULT hr = device->CreateVertexBuffer(buffer_bytes, gfx::USAGE_WRITEONLY, fvf, gfx::POOL_MANAGED, &made);
            gfx::Failed(hr))
            return hr;
        vertices = std::move(made);
    }
    return gfx::FillBuffer(*vertices, std::as_bytes(std::span(quad)));
}

screen_quad::HRESULT screen_quad::render(gfx::Device* device, gfx::BaseTexture* texture) {
    if (!device) return gfx::E_POINTER;
    if (const HRESULT hr = render_begin(device); gfx::Failed(hr)) return hr;
    HRESULT result = gfx::S_OK;
    if (vertices && vertices->GetDevice() == device->Front()) {
        gfx::BaseTexture* shown = picture ? picture.Get() : _texture ? _texture : texture;
        device->SetTexture(0, shown);
        device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
        device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
        device->SetFVF(fvf);
        device->SetStreamSource(0, vertices, 0, sizeof(vertex));
        result = device->DrawPrimitive(gfx::PT_TRIANGLEFAN, 0, 2);
    }
    render_end(device);
    return result;
}
