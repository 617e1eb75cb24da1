// The poem's own text scene: one page of the poem at a time (the page is `_mode`), a line
// per non-empty cell, in near-white, placed for the back-buffer widths the presentation
// was laid out for (1024, 800 and 640 pixels; other widths keep the host's placing).
#pragma once

#include "gfx/device.h"
#include "host/dxscene.h"
#include "host/text_table.h"

class poem_text : public dxscene {
public:
    static constexpr DWORD line_color = 0xF0FFFFFF;

    explicit poem_text(int font_size);

    // Writes the poem into the table (afresh), then the base init.
    HRESULT init(gfx::Device* device) override;
    // Draws the lines of page `_mode` (none when it is not a page of the table).
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;

    const text_table& table() const { return table_; }

    int page = 0;  // the page last drawn

private:
    text_table table_ = {};
};
