/*
 * A menu scene that lists labelled entries from a table and shows a child scene in place of the
 * list. The arrow keys move the selection, return or right shows the child, and menu, back or left
 * return to the list. While a child is shown, input and drawing go to it. back() unwinds nested
 * menus as well.
 */
#include "host/menu.h"

#include <algorithm>
#include <cstdio>

#include "../scene/runtime.h"
#include "../scene/scene_driver.h"
#include "quads.h"

menu::menu() {
    std::snprintf(_kind, sizeof _kind, "menu");
    _mode = 1;
    _selection = 1;
    // Entry children are shown instead of the menu, never with it.
    std::fill(std::begin(_skip), std::end(_skip), 1);
}

menu::~menu() = default;

const char* menu::label(int column) const {
    // Labels come from the _mode row of _table; a null label marks a column with no entry.
    if (!_table || column < 0 || column >= slots || _mode < 0 || _mode >= slots) return nullptr;
    return (*_table)[_mode][column];
}

int menu::entry_after(int from, int step) const {
    // Walks from `from` one step at a time within the first _lines columns, skipping empty labels.
    // For example, going down from 1 with labels only at 0, 1 and 3 gives 3, and going up from 0
    // gives -1.
    const int lines = std::clamp(_lines, 0, static_cast<int>(slots));
    for (int column = from + step; column >= 0 && column < lines; column += step)
        if (label(column)) return column;
    return -1;
}

bool menu::show(int slot) {
    if (slot < 0 || slot >= slots || !_scenes[slot]) return false;
    shown_ = slot;
    dxscene* child = _scenes[slot];
    // Restarts the child's time at now for its own duration. It is then prepared on the menu's
    // device, or on the runtime's device when the menu has none.
    child->interval(now(), child->_duration);
    host::detail::scene_driver::prepare(child, _device ? _device : host::detail::rt().device);
    return true;
}

void menu::back() {
    if (shown_ >= 0 && _scenes[shown_])
        if (auto* inner = dynamic_cast<menu*>(_scenes[shown_])) inner->back();
    shown_ = -1;
}

int menu::handle(const char* device, const char* value) {
    if (shown_ >= 0) {
        // The menu key returns to the list before the child sees it; back and left do so only when
        // the child did not take the event.
        if (check(device, value, "key", "menu")) {
            back();
            return 1;
        }
        if (dxscene* child = _scenes[shown_]) {
            const int taken = child->handle(device, value);
            if (taken >= 0) return taken;
        }
        if (check(device, value, "key", "back") || check(device, value, "arrow", "left")) {
            back();
            return 1;
        }
        return -1;
    }
    if (check(device, value, "arrow", "up") || check(device, value, "arrow", "down")) {
        const int column = entry_after(_selection, check(device, value, "arrow", "up") ? -1 : 1);
        // At the first or last entry the selection stays put, but the key still counts as handled.
        if (column >= 0) _selection = column;
        return 1;
    }
    if (check(device, value, "key", "return") || check(device, value, "arrow", "right")) {
        show(_selection);
        return 1;
    }
    return -1;
}

menu::HRESULT menu::render(gfx::Device* device, gfx::BaseTexture* texture) {
    if (!device) return gfx::E_POINTER;
    if (shown_ >= 0) {
        // The child is drawn in the menu's place instead of the list.
        if (_scenes[shown_]) return host::detail::scene_driver::draw(_scenes[shown_], device, texture, placed_world());
        shown_ = -1;  // the child went away
    }
    render_begin(device);
    // Children turned on behind the menu draw first, so the entries end up on top.
    const HRESULT hr = dxscene::render(device, texture);  // what the menu turned on behind it
    draw_entries();
    render_end(device);
    return hr;
}

void menu::draw_entries() {
    const int lines = std::clamp(_lines, 0, static_cast<int>(slots));
    const auto lh = static_cast<float>(_line_height);
    if (_menu_flag) {
        const float right = _text_x + static_cast<float>(width(-1)) * 0.55f;
        // The backdrop spans the title line, one line per column and a margin; for example, 5
        // lines at 20 pixels end 136 pixels below _text_y.
        const float bottom = _text_y + (static_cast<float>(lines) + 1.8f) * lh;
        host::detail::draw_window_quad(_device, nullptr, _text_x - 24, _text_y - 16, right, bottom, 0.0f, 0x90101828, 0x60101828);
    }
    _large(nullptr)->message(_text_x, _text_y, argb(255, 133, 197, 235), _title ? _title : "");
    for (int column = 0; column < lines; ++column) {
        const char* text = label(column);
        if (!text) continue;
        const bool selected = column == _selection;
        const float y = _text_y + (static_cast<float>(column) + 1.0f) * lh;
        message(_text_x, y, selected ? _highlight : _color, fm("%s %s", selected ? ">" : " ", text));
    }
}
