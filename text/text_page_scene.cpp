/*
 * Shows the scene's table through a host text child: init attaches the child to the table, and
 * render passes the current page to it before drawing between render_begin and render_end.
 */
#include "text_page_scene.h"

#include "page_turns.h"

text_page_scene::text_page_scene() { clear(table); }

text_page_scene::HRESULT text_page_scene::init(gfx::Device* device) {
    tavo_text::attach_page_text(*this, table);
    return dxscene::init(device);
}

text_page_scene::HRESULT text_page_scene::restore(gfx::Device*) { return 0; }

text_page_scene::HRESULT text_page_scene::render(gfx::Device* device, gfx::BaseTexture* texture) {
    tavo_text::pass_page(*this);
    render_begin(device);
    const HRESULT result = dxscene::render(device, texture);
    render_end(device);
    return result;
}
