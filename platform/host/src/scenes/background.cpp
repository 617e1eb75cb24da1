/*
 * Fills the whole viewport with either the named picture or, when none is named or it fails to
 * load, a vertical gradient from top to bottom. The scene's own content is then drawn over it
 * through dxscene::render.
 */
#include "host/background.h"

#include <cstdio>

#include "picture_cache.h"
#include "quads.h"

background::background(const char* picture) {
    std::snprintf(_kind, sizeof _kind, "background");
    if (picture) picture_ = picture;
}

background::~background() = default;

background::HRESULT background::render(gfx::Device* device, gfx::BaseTexture* texture) {
    if (!device) return gfx::E_POINTER;
    render_begin(device);
    gfx::Viewport viewport;
    device->GetViewport(&viewport);
    gfx::BaseTexture* picture = nullptr;
    // A picture that does not load leaves this null, so the gradient is drawn instead.
    if (!picture_.empty()) picture = host::detail::load_picture(device, host::detail::find_picture(picture_)).texture;
    const float w = static_cast<float>(viewport.Width), h = static_cast<float>(viewport.Height);
    if (picture)
        host::detail::draw_window_quad(device, picture, 0, 0, w, h, 0.999f, 0xFFFFFFFF, 0xFFFFFFFF);
    else
        host::detail::draw_window_quad(device, nullptr, 0, 0, w, h, 0.999f, top, bottom);
    const HRESULT hr = dxscene::render(device, texture);
    render_end(device);
    return hr;
}
