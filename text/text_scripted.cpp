#include "text_scripted.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/dvquery.h"
#include "script_lines.h"

namespace {

constexpr const char* script_path = "/tavo/bin/scene.pl";

// Whether the scene was told to act as a menu: its option "menu" is set to anything but "0".
bool acts_as_menu(const dxscene& scene) {
    const char* value = scene.opt("menu");
    return value && std::strcmp(value, "0") != 0;
}

float whole_pixels(float value) { return std::trunc(value); }

}  // namespace

text_scripted::text_scripted() {
    _font_size = 12;
    std::snprintf(_kind, sizeof _kind, "%s", "tavo_text");
    _font_face = "Times New Roman";

    tavo_text::clear_script_lines();
    if (!_query) _query = new dvquery("kit=pl");
    // A script that does not load leaves the query without answers, so the table stays empty.
    _query->source(loc(script_path));
    _query->evaluate("_:s(1)");
    _query->evaluate("_:s(2)");
    _query->eval("X:run(X)");
    for (int i = 0; i < tavo_text::script_line_count; ++i) {
        const char* answer = _query->result(0);
        if (!answer) break;
        tavo_text::keep_script_line(i, answer);
    }
    script_table = &tavo_text::script_table();
}

text_scripted::HRESULT text_scripted::init(gfx::Device* device) {
    if (acts_as_menu(*this)) index(_selection + 1);
    return dxscene::init(device);
}

text_scripted::HRESULT text_scripted::restore(gfx::Device*) { return 0; }

text_scripted::HRESULT text_scripted::render(gfx::Device* device, gfx::BaseTexture* texture) {
    render_begin(device);
    page = _mode;
    if (_item >= _limit) _item = 0;
    const HRESULT result = dxscene::render(device, texture);

    // A page outside the table has no lines; the title is still drawn.
    if (script_table && page >= 0 && page < 12) {
        for (int line = 1; line <= 12; ++line) {
            const char* text = (*script_table)[page][line - 1];
            if (!text) continue;
            const float x = whole_pixels(_text_x);
            const float y = whole_pixels(static_cast<float>((line - 1) * _line_height) + _text_y);
            if (line == _item) {
                draw_text(x, y, _highlight, text);
                if (_track) _selection = line - 1;
            } else {
                draw_text(x, y, _color, text);
            }
        }
    }

    draw_text(100.0f, whole_pixels(_text_y - 100.0f), argb(180, 133, 197, 235),
              fm("text:: %s ", _title ? _title : ""));
    render_end(device);
    return result;
}

text_scripted::HRESULT text_scripted::draw_text(float x, float y, DWORD color, const char* text) {
    // The text is drawn as it stands: it is never used as a format.
    return message(x, y, color, text);
}
