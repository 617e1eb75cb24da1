/*
 * A picture scene that shows one picture at a time and steps through them by rate. The
 * constructors build the image base from one file or from a numbered file series; both set the
 * kind "slides", mode 0 and rate(3.0). render draws the current picture as a quad and then lets
 * dxscene render, and in mode 1 it adds a picture counter.
 */
#include "host/slides.h"

#include <cstdio>

slides::slides(const char* file) : image(file) {
    std::snprintf(_kind, sizeof _kind, "slides");
    _mode = 0;
    rate(3.0);
}

slides::slides(const char* dir, const char* prefix, int first, int last, const char* ext) : image(dir, prefix, first, last, ext) {
    std::snprintf(_kind, sizeof _kind, "slides");
    _mode = 0;
    rate(3.0);
}

slides::~slides() = default;

slides::HRESULT slides::render(gfx::Device* device, gfx::BaseTexture* texture) {
    if (!device) return gfx::E_POINTER;
    render_begin(device);
    step_by_rate();
    // This is the fallback until picture_texture writes the shown picture's ratio; the quad is 4
    // wide and 4 × aspect high, so 0.75 gives 3.
    float aspect = 0.75f;
    gfx::BaseTexture* shown = picture_texture(device, texture, &aspect);
    draw_quad(device, shown, 4.0f, 4.0f * aspect);
    const HRESULT hr = dxscene::render(device, texture);
    if (_mode == 1 && picture_count() > 1) {
        const float x = static_cast<float>(width(-1)) - 110.0f, y = static_cast<float>(height(-1)) - 40.0f;
        // index is zero-based, so the first of five pictures reads "1 / 5".
        _small(nullptr)->message(x, y, 0xC0FFFFFF, fm("%d / %d", index(-1) + 1, picture_count()));
    }
    render_end(device);
    return hr;
}
