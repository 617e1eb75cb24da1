/*
 * Runs the poem programme frame by frame. The constructor places the title for the screen width,
 * hides every slot and fills six child slots, and handle turns mouse and key inputs into a
 * request. render turns a restart into a fresh timeline, then three steps read the same time t.
 * spin_logo and turn_page show the logo and the poem page only while running, and play_stories
 * picks `_mode` from t, shows and hides the stories, and restarts a story's timeline when its
 * window is entered. All visibility is set through `_skip` before the base render draws the
 * children, and the title is displayed after them.
 */
#include "stories/poem_presentation.h"

#include "blocks/text_logo.h"
#include "new_or_null.h"
#include "stories/input_echo.h"
#include "stories/opening_story.h"
#include "stories/picture_show.h"
#include "stories/poem_text.h"
#include "stories/story_1.h"
#include "stories/story_2.h"
#include "stories/story_parts.h"

using tavo_menu::new_or_null;
using tavo_menu::show_slot;

namespace {

// Close to pi: at a logo fraction of 0.5 the logo has turned 1.57 radians, and at 1 about half a
// turn.
constexpr float half_turn = 3.14f;
// Handed to poem_text, which keeps it except at 640 pixels wide, where it uses 20.
constexpr int poem_font_size = 24;

// The poem's pages and when they show: [from, to) seconds.
struct page_window {
    double from, to;
    int page;
};
// turn_page checks these in order. For example, t = 45 falls in {40, 50} and shows page 1, while t
// = 20 matches none and the poem is hidden. Pages 1 and 2 follow each other without a gap at 50.
constexpr page_window poem_pages[] = {
    {5, 15, 0}, {40, 50, 1}, {50, 60, 2}, {90, 100, 3}, {110, 115, 4},
};

}  // namespace

poem_presentation::poem_presentation() {
    _handler(this);
    // Starts held, so until space or return arrives only the title shows.
    _request = held;

    const int h = height(-1);
    // Other widths keep the host's text placing, and 640 also takes a smaller font. With a height
    // of 768 at 1024 wide, the title sits at y = 693.
    switch (width(-1)) {
    case 1024:
        _text_x = 50;
        _text_y = static_cast<float>(h - 75);
        break;
    case 800:
        _text_x = 20;
        _text_y = static_cast<float>(h - 50);
        break;
    case 640:
        _text_x = 20;
        _text_y = static_cast<float>(h - 50);
        _font_size = 16;
        break;
    default:
        break;
    }

    scale(0.9f);
    _repeat = 1;
    end(120);
    _count = 6;
    _title = "Anabar 2004";
    // Every slot below 10 starts hidden, which covers all six children; the programme steps show
    // each one when its time comes.
    for (int slot = 0; slot < slots; ++slot) _skip[slot] = slot < 10 ? 1 : 0;

    _scenes[opening_slot] = new_or_null<opening_story>();
    _scenes[first_slot] = new_or_null<story_1>();
    _scenes[second_slot] = new_or_null<story_2>();
    _scenes[pictures_slot] = new_or_null<picture_show>();
    _scenes[logo_slot] = new_or_null<text_logo>("Anabar");
    _scenes[poem_slot] = new_or_null<poem_text>(poem_font_size);
}

int poem_presentation::handle(const char* device, const char* value) {
    if (check(device, value, "lbutton", "down"))
        _request = held;
    else if (check(device, value, "key", "tab"))
        _request = ended;
    else if (check(device, value, "key", "space") || check(device, value, "key", "return"))
        _request = restart;
    else
        return dxscene::handle(device, value);
    // Only the four handled inputs reach here. The new request becomes `_control` and is also the
    // return value.
    tavo_menu::echo_input(device, value);
    _control = _request;
    return _control;
}

void poem_presentation::start_slot(int slot, double seconds) {
    // interval(now(), seconds) restarts the child's own timeline from this moment; a null child is
    // skipped.
    if (dxscene* child = _scenes[slot]) child->interval(now(), seconds);
}

void poem_presentation::spin_logo(double t) {
    dxscene* logo = _scenes[logo_slot];
    // Shown only while running and only in the 15-to-26-second window, so held or ended hides it.
    const bool shown = condition() == running && t >= 15 && t < 26;
    show_slot(*this, logo_slot, shown);
    if (!shown || !logo) return;
    // Restarted for 8 seconds when `_mode` differs from `_last_mode` or event() is above zero.
    if (_mode != _last_mode || event() > 0) start_slot(logo_slot, 8);
    // Turns about z by half_turn times the logo's fraction().
    logo->rotation(0, 0, 1, half_turn * static_cast<float>(logo->fraction()));
}

void poem_presentation::turn_page(double t) {
    // Pages show only while running. In any other condition, or between two windows, the loop
    // falls through and the poem is hidden.
    if (condition() == running) {
        for (const page_window& w : poem_pages) {
            if (t >= w.from && t < w.to) {
                // The poem scene reads its `_mode` as the page number.
                if (dxscene* poem = _scenes[poem_slot]) poem->_mode = w.page;
                show_slot(*this, poem_slot, true);
                return;
            }
        }
    }
    show_slot(*this, poem_slot, false);
}

void poem_presentation::play_stories(double t) {
    // condition() above running means restart, held or ended. Held leaves every slot as it was, so
    // the stories keep their state; otherwise the first `_count` slots, bounded by `slots`, are
    // hidden.
    if (_mode == ending_mode || condition() > running) {
        _mode = 0;
        if (condition() != held)
            for (int slot = 0; slot < _count && slot < slots; ++slot) show_slot(*this, slot, false);
        return;
    }
    // True on a frame whose mode differs from `_last_mode`, so a story's timeline is restarted
    // once as its window is entered.
    const auto entering = [this] { return _mode != _last_mode; };
    if (t >= 0 && t < 15) {
        _mode = 0;
        // For the first 15 seconds none of the stories show, only the poem's page 0.
        for (const int slot : {opening_slot, first_slot, second_slot, pictures_slot}) show_slot(*this, slot, false);
    } else if (t >= 15 && t < 26) {
        _mode = 0;
        show_slot(*this, pictures_slot, false);
        show_slot(*this, opening_slot, true);
        // The opening story and the logo are restarted here only when `_last_mode` is not 0.
        if (_last_mode != 0) {
            start_slot(opening_slot, 30);
            start_slot(logo_slot, 8);
        }
    } else if (t >= 26 && t < 50) {
        _mode = 1;
        show_slot(*this, opening_slot, false);
        show_slot(*this, first_slot, true);
        if (entering()) start_slot(first_slot, 20);
    } else if (t >= 50 && t < 60) {
        _mode = 2;
        show_slot(*this, first_slot, false);
        show_slot(*this, second_slot, true);
        if (entering()) start_slot(second_slot, 10);
    } else if (t >= 60 && t < 118) {
        // At t = 85 the first story is shown again beside the pictures, and at t = 97 the opening
        // story too. After 100 the pictures are hidden in the same frame they were shown, so only
        // those two stories remain until 118.
        _mode = 3;
        if (t > 95) show_slot(*this, opening_slot, true);
        if (t > 80) show_slot(*this, first_slot, true);
        show_slot(*this, second_slot, false);
        show_slot(*this, pictures_slot, true);
        if (entering()) start_slot(pictures_slot, 20);
        if (t > 100) show_slot(*this, pictures_slot, false);
    } else if (t > 118) {
        _request = ended;
        _mode = ending_mode;
    }
}

poem_presentation::HRESULT poem_presentation::render(gfx::Device* device, gfx::BaseTexture* texture) {
    render_begin(device);
    // A restart from handle becomes running here with a fresh timeline before t is read, so the
    // steps below see the programme's start.
    if (condition() == restart) {
        interval(now(), _duration);
        _request = running;
        _control = 1;
    }
    const double t = current();
    // The logo and poem steps run before play_stories sets this frame's `_mode`, and all `_skip`
    // changes come before the base render draws the children.
    spin_logo(t);
    turn_page(t);
    play_stories(t);
    const HRESULT hr = dxscene::render(device, texture);
    display(_title);
    render_end(device);
    return hr;
}
