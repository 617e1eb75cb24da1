// A text scene with a table of its own, shown one page at a time (the page is `_mode`) by a
// host text child. The derived scenes fill the table in their constructors.
#pragma once

#include "host/dxscene.h"
#include "host/text_table.h"

class text_page_scene : public dxscene {
public:
    // Makes the text child on the table (again, on a new device).
    HRESULT init(gfx::Device* device) override;
    // The scene keeps no device objects of its own.
    HRESULT restore(gfx::Device* device) override;
    // Draws the page `_mode` through the text child.
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;

    // 12 pages of 12 lines; null cells are blank lines. Never changed after construction.
    text_table table{};

protected:
    text_page_scene();
};
