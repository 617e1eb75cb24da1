/*
 * A scene holding one inner scene as its only entry in _scenes. It renders with the live video
 * frame from host::detail::live() when there is one, otherwise with the texture it was given.
 */
#include "host/video.h"

#include <cstdio>

#include "../scene/runtime.h"
#include "live_video.h"

video::video(dxscene* inner) {
    std::snprintf(_kind, sizeof _kind, "video");
    _scenes[0] = inner;
    _count = 1;
}

video::~video() = default;

video::HRESULT video::render(gfx::Device* device, gfx::BaseTexture* texture) {
    if (!device) return gfx::E_POINTER;
    render_begin(device);
    gfx::BaseTexture* frame = host::detail::live().texture(device);
    const HRESULT hr = dxscene::render(device, frame ? frame : texture);
    render_end(device);
    return hr;
}
