/*
 * Shows one page of a shared text table, using _mode as the page number. Each non-null line of
 * that page is drawn after the scene's own content, and line _item (counting from 1) uses the
 * highlight colour.
 */
#include "host/dxtext.h"

#include <cstdio>

dxtext::dxtext(const text_table& table, int page, const char* kind, const char* options) : table_(&table) {
    std::snprintf(_kind, sizeof _kind, "%s", kind ? kind : "text");
    _mode = page;
    if (options) opt("options", options);
    _count = 0;
}

dxtext::~dxtext() = default;

int dxtext::next(int direction) {
    const int step = direction < 0 ? -1 : 1;
    for (int k = 1; k <= slots; ++k) {
        // Pages wrap both ways: with page 0, stepping back gives slots - 1. Empty pages are
        // skipped, and if every page is empty _mode stays as it was.
        const int page = ((_mode + step * k) % slots + slots) % slots;
        if (lines_on_page(*table_, page) > 0) {
            _mode = page;
            break;
        }
    }
    return _mode;
}

dxtext::HRESULT dxtext::render(gfx::Device* device, gfx::BaseTexture* texture) {
    if (!device) return gfx::E_POINTER;
    render_begin(device);
    const HRESULT hr = dxscene::render(device, texture);
    if (_mode >= 0 && _mode < slots) {
        for (int line = 0; line < slots; ++line) {
            const char* text = (*table_)[_mode][line];
            if (!text) continue;
            const float y = _text_y + static_cast<float>(line * _line_height);
            message(_text_x, y, line + 1 == _item ? _highlight : _color, text);
        }
    }
    render_end(device);
    return hr;
}
