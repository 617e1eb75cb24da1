// The host's text scene: shows page `_mode` of a text table, one line per column, at
// (`_text_x`, `_text_y`) with `_line_height` between lines, in `_color`; line `_item`
// (counted from 1) is drawn in `_highlight`. The table is not copied: changes to it show.
#pragma once

#include "host/dxscene.h"
#include "host/export.h"

class TAVO_HOST_API dxtext : public dxscene {
public:
    // `page`: the first page shown; `kind`: written into `_kind`; `options`: kept as the
    // option "options" (a prefix such as "select:" for texts that act as a selection).
    dxtext(const text_table& table, int page, const char* kind, const char* options);
    ~dxtext() override;

    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    // The next (0) or previous (-1) page that holds a line, round the 12 pages.
    int next(int direction) override;

    const text_table* table() const { return table_; }

private:
    const text_table* table_;
};
