/*
 * Builds the roundup table, with a web address on page 0 and a question and its answer on each of
 * pages 1 to 9, and then lets a presenter's file in the data root replace cells. The hooks work
 * without a device argument. _load attaches the host text child to the table, and _render passes
 * the page in _mode before drawing between render_begin and render_end on _device. The call
 * operator hands page turning to turn_question_page.
 */
#include "text_roundup.h"

#include "host/presenter_text.h"

#include "page_turns.h"

text_roundup::text_roundup() {
    // Every cell starts null, which is a blank line, so only the cells set below hold text.
    clear(table);

    table[0][11] = "www.example.org/tavo";

    table[1][3] = "Do I need special glasses to take part?";
    table[1][9] = "No. Every scene in this talk runs on an ordinary screen.";

    table[2][2] = "May I use these pages in my own lessons?";
    table[2][4] = "Yes, please do; write to presenter@example.org.";

    table[3][4] = "How long did it take to build this presentation?";
    table[3][7] = "A few weeks; most of the time went into the content.";

    table[4][6] = "Does the live video need a special camera?";
    table[4][8] = "No, an ordinary webcam will do.";

    table[5][2] = "Will it run on my laptop?";
    table[5][4] = "Yes, on any machine with a current graphics driver.";

    table[6][3] = "Where can I find the slides after the talk?";
    table[6][9] = "At www.example.org/tavo, together with the scripts.";

    table[7][4] = "Is 3D content hard to make?";
    table[7][7] = "A simple scene takes hours, a rich world takes weeks.";

    table[8][6] = "Can the audience steer the presentation?";
    table[8][8] = "Yes: through menus, scripts and the keyboard.";

    table[9][2] = "What comes next for virtual environments?";
    table[9][4] = "Lighter headsets, and worlds shared over the web.";

    // The presenter's own lines, where the data root has them.
    host::presenter_text_of("roundup").apply(table);
}

text_roundup::HRESULT text_roundup::_load() {
    tavo_text::attach_page_text(*this, table);
    return dxscene::_load();
}

text_roundup::HRESULT text_roundup::_restore() { return 0; }

text_roundup::HRESULT text_roundup::_render() {
    tavo_text::pass_page(*this);
    render_begin(_device);
    const HRESULT result = dxscene::_render();
    render_end(_device);
    return result;
}

int text_roundup::operator()() { return tavo_text::turn_question_page(*this); }
