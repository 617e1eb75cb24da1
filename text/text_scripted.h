// "text": a text scene whose lines are the answers of a logic-program script. The script
// ("/tavo/bin/scene.pl" under the host's data root) runs once, when the scene is built: its
// goals s(1) and s(2) prepare it, and every answer X of run(X) becomes one line, in order,
// up to 12 pages of 12 lines. The scene draws the page `_mode` in its own font, line
// `_item` (counted from 1) highlighted, and a title line above the text.
#pragma once

#include "host/dxscene.h"
#include "host/text_table.h"

class text_scripted : public dxscene {
public:
    text_scripted();

    // A scene that acts as a menu starts with its selection as the current line.
    HRESULT init(gfx::Device* device) override;
    // The scene keeps no device objects of its own.
    HRESULT restore(gfx::Device* device) override;
    // Draws the children, the lines of page `_mode` and the title.
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;

    // The page drawn in the current frame.
    int page = 0;
    // The table drawn: the library's shared table of script lines.
    text_table* script_table = nullptr;

protected:
    // Draws one text at whole pixels; every line and the title go through here.
    virtual HRESULT draw_text(float x, float y, DWORD color, const char* text);
};
