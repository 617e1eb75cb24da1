// The host's menu: a title and the entries of one row of a text table, a cursor, and the
// child scene of each entry.
//
// The entries are the non-null cells of row `_mode` of `_table`; the label in column k
// belongs to child slot k. "arrow" "up" / "down" move the cursor (`_selection`) to the
// previous / next entry within the first `_lines` columns. "key" "return" (or "arrow"
// "right") shows the child of the selected slot in place of the menu; from then on inputs
// go to that child, and "key" "back" (or "arrow" "left") that the child does not take, or
// "key" "menu" in any case, returns to the menu. Entry children are not drawn with the
// menu (their `_skip` starts at 1); other children a menu turns on are drawn behind it.
#pragma once

#include "host/dxscene.h"
#include "host/export.h"

class TAVO_HOST_API menu : public dxscene {
public:
    menu();
    ~menu() override;

    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;
    int handle(const char* device, const char* value) override;

    text_table* _table = nullptr;
    int _lines = 9;

    // The slot whose child is shown instead of the menu; -1 when the menu is shown.
    int shown_slot() const { return shown_; }
    // Shows the child in `slot` (nothing happens for an empty slot); returns whether it did.
    bool show(int slot);
    // Back to the menu (a shown child menu goes back first).
    void back();

private:
    int entry_after(int from, int step) const;
    const char* label(int column) const;
    void draw_entries();

    int shown_ = -1;
};
