/*
 * Shows one page of the poem as text over the scene's children. The constructor picks position and
 * line spacing for 1024, 800 or 640 wide, with an eight-second, non-repeating timeline. init
 * rewrites the table afresh, and render draws page `_mode` line by line, where a null cell leaves
 * its line blank.
 */
#include "stories/poem_text.h"

#include "stories/poem_lines.h"

poem_text::poem_text(int font_size) {
    _font_size = font_size;
    scale(0.9f);
    switch (width(-1)) {
    case 1024:
        _text_x = 350;
        _text_y = 150;
        _line_height = 40;
        break;
    case 800:
        _text_x = 220;
        _text_y = 100;
        _line_height = 30;
        break;
    case 640:
        _text_x = 170;
        _text_y = 75;
        _line_height = 25;
        _font_size = 20;
        break;
    default:
        break;
    }
    _count = 0;
    end(8);
    _repeat = 0;
}

poem_text::HRESULT poem_text::init(gfx::Device* device) {
    clear_table(table_);
    tavo_menu::write_poem(table_);
    return dxscene::init(device);
}

poem_text::HRESULT poem_text::render(gfx::Device* device, gfx::BaseTexture* texture) {
    page = _mode;
    render_begin(device);
    const HRESULT hr = dxscene::render(device, texture);
    if (page >= 0 && page < 12) {
        for (int k = 1; k <= 12; ++k) {
            const char* line = table_[page][k - 1];
            // Line k sits k - 1 line heights down; at 800 wide the fourth line is at y = 100 + 3 ×
            // 30 = 190.
            if (line) message(_text_x, _text_y + static_cast<float>((k - 1) * _line_height), line_color, line);
        }
    }
    render_end(device);
    return hr;
}
