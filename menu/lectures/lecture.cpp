/*
 * Drives a timed lecture programme over a fixed set of scene slots. Each play_frame restarts the
 * timeline when asked, sets which logos and text page show, picks a phase from the current time,
 * and lets that phase show, hide and start slots; it then renders the slots and captions. Handle
 * changes _request and _mode, and the next frame reads them through condition() and the phase
 * tests. A style table holds what differs between lectures, and the skip flags saved by
 * keep_initial_skip are put back on each restart.
 */
#include "lectures/lecture.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "host/dxtext.h"
#include "new_or_null.h"
#include "stories/input_echo.h"

namespace {

constexpr float half_turn = 3.14f;
constexpr double logo_spin_seconds = 8;
// Captions are placed from the host's text origin, which may sit close to the window's
// left edge; none starts further left than this.
constexpr double caption_margin = 8;

struct page_window {
    double from, to;
    int page;
};

}  // namespace

lecture::lecture(const style& look, const text_table* table, int text_slot) : look_(look) {
    _select(1);
    _cx(look.caption_offset);
    _cy(0);
    if (look.kind_lecture) std::snprintf(_kind, sizeof _kind, "lecture");
    _master(this);
    _handler(this);
    scale(0.9f, 0.9f, 0.9f);
    _repeat = 0;
    end(programme_seconds);
    _control = 1;
    _request = restart;  // the first frame drawn starts the programme
    _count = slots;
    _text_slot = text_slot;
    // A text scene is made only when there is a table and the slot lies inside the slot range.
    if (table && text_slot >= 0 && text_slot < slots) {
        _scenes[text_slot] = tavo_menu::new_or_null<dxtext>(*table, 0, "text", "select:");
        _text = _scenes[text_slot];
    }
    // Every slot starts hidden; a lecture shows what it needs before it calls keep_initial_skip.
    std::fill(std::begin(_skip), std::end(_skip), 1);
}

// Must follow the subclass's filling and showing of slots, since restart_if_asked copies these
// flags back over _skip.
void lecture::keep_initial_skip() { std::copy(std::begin(_skip), std::end(_skip), std::begin(initial_skip_)); }

// --- input ----------------------------------------------------------------------------------

int lecture::handle(const char* device, const char* value) {
    if (check(device, value, "lbutton", "down")) {
        // Toggles between held and running; from restart (or any state other than held), a click
        // holds.
        _request = _request == held ? running : held;
    } else if (check(device, value, "arrow", "down")) {
        if (_text) _text->next(0);
    } else if (check(device, value, "arrow", "up")) {
        if (_text) _text->next(-1);
    } else if (check(device, value, "key", "back")) {
        if (_slides) _slides->next(-1);
    } else if (check(device, value, "key", "tab")) {
        // Inside the tab_toggles_from to slide_show range, tab sets exclude to 0 or 1 according to
        // what exclude(-1) returns; outside it, tab holds the opening only when the style allows.
        if (_mode >= look_.tab_toggles_from && _mode <= slide_show) {
            if (_slides) _slides->exclude(_slides->exclude(-1) ? 0 : 1);
        } else if (look_.tab_holds) {
            _mode = opening;
            _request = held;
        }
    } else if (check(device, value, "key", "space")) {
        // Space in slides_waiting starts the slide show at picture 0; in slide_show it steps to
        // the next picture; in any other mode it asks for a restart.
        if (_mode == slides_waiting) {
            _slideshow = 1;
            if (_slides) {
                _slides->rate(-1);
                _slides->_mode = 1;
                _slides->index(0);
            }
            _mode = slide_show;
        } else if (_mode == slide_show) {
            if (_slides) _item = _slides->next(0);
        } else {
            _request = restart;
        }
    } else {
        // Inputs not matched here go to the base handler and skip both the echo and the _control
        // update.
        return dxscene::handle(device, value);
    }
    tavo_menu::echo_input(device, value);
    // _control takes the request and is what handle returns for every matched input.
    _control = _request;
    return _control;
}

// --- frame programme -------------------------------------------------------------------------

void lecture::restart_if_asked() {
    if (condition() != restart) return;
    if (_slides) {
        // Undoes what space set on the slides: rate 3, mode 0 and exclude 0.
        _slides->rate(3.0);
        _slides->_mode = 0;
        _slides->exclude(0);
    }
    // Starts this scene's timeline again from now over _duration.
    interval(now(), _duration);
    _request = running;
    _control = 1;
    // Puts back the skip flags saved by keep_initial_skip.
    std::copy(std::begin(initial_skip_), std::end(initial_skip_), std::begin(_skip));
    put_back();
}

void lecture::spin_closing_logo(double t) {
    if (!look_.closing_spins || _logo_c == no_slot) return;
    // The closing logo shows only while running and from 106 s until just before 115 s.
    const bool shown = condition() == running && t >= 106 && t < 115;
    show(_logo_c, shown);
    if (!shown) return;
    // The spin starts once per process: later runs show the logo where it came to rest.
    int& frames = *look_.closing_spins;
    if (frames == 0) start_slot(_logo_c, logo_spin_seconds);
    // The count stops at int's maximum, so it never wraps round to 0 and starts the spin again.
    if (frames < std::numeric_limits<int>::max()) ++frames;
    turn_about_z(_logo_c);
}

void lecture::spin_opening_logos(double t) {
    // With spins_logo_a_only, the spinning logo is _logo_a; otherwise it is _logo_b, while _logo_a
    // is still shown alongside.
    const int spinning = look_.spins_logo_a_only ? _logo_a : _logo_b;
    const bool shown = condition() == running && t >= 15 && t < 26;
    if (shown) {
        // The spin restarts when the mode differs from _last_mode or when event() is positive.
        if (_mode != _last_mode || event() > 0) start_slot(spinning, logo_spin_seconds);
        show(_logo_a, true);
        show(spinning, true);
        turn_about_z(spinning);
    } else {
        show(_logo_a, false);
        // Outside 15 to 26 s, or when not running, both opening logos are hidden.
        show(_logo_b, false);
    }
}

void lecture::turn_text_page(double t) {
    // Windows are tried in order and the first one that matches wins: t = 45 sets page 1, and in
    // the course style t = 110 sets page 4.
    const page_window pages[] = {
        {5, 15, 0}, {40, 50, 1}, {50, 60, 2}, {90, 100, 3}, {look_.last_page_from, look_.last_page_to, 4},
    };
    if (condition() == running) {
        for (const page_window& w : pages) {
            if (t >= w.from && t < w.to) {
                if (_text) _text->_mode = w.page;
                show(_text_slot, true);
                return;
            }
        }
    }
    // Outside every window, or when not running, the text slot is hidden.
    show(_text_slot, false);
}

void lecture::play_phase(double t) {
    // Any condition above running is handled by held_phase before the time is looked at.
    if (condition() > running) {
        held_phase(t);
    } else if (in_opening(t)) {
        opening_phase(t);
    } else if (t >= 15 && t < 26) {
        opening_story_phase(t);
    } else if (t >= 26 && t < 50) {
        story_1_phase(t);
    } else if (t >= 50 && t < 60) {
        story_2_phase(t);
    } else if (t >= 60 && t < 118) {
        // The story 3 test takes every t below 118, so the closing and slide show branches act
        // only from 118 on; a t that matches no test runs no phase and leaves the slots as they
        // were.
        story_3_phase(t);
    } else if (t > 110 && _mode < slide_show) {
        closing_phase(t);
    } else if (t > 110 && _mode == slide_show) {
        slide_show_phase(t);
    }
}

lecture::HRESULT lecture::play_frame(gfx::Device* device, gfx::BaseTexture* texture) {
    render_begin(device);
    if (look_.uncovers_host_slot_10) {
        // Done every frame, so slot 10 of the host's background and of _aux is never skipped while
        // this lecture plays.
        if (dxscene* backdrop = _main(nullptr)->_background) backdrop->_skip[10] = 0;
        if (_aux) _aux->_skip[10] = 0;
    }
    // The restart runs before current() is read, so this frame already uses the new timeline.
    restart_if_asked();
    const double t = current();
    spin_closing_logo(t);
    spin_opening_logos(t);
    turn_text_page(t);
    play_phase(t);
    const HRESULT hr = dxscene::render(device, texture);
    // Captions come after the slots are rendered, and only while running.
    if (condition() == running) draw_captions(t);
    display(_title);
    render_end(device);
    return hr;
}

// --- phases ----------------------------------------------------------------------------------

void lecture::backdrop_follows_projection() {
    // A projection p other than 0 sets the backdrop to 1 - p; 0 leaves the backdrop as it is.
    if (const int projection = _project(-1)) _backdrop(1 - projection);
}

void lecture::opening_phase(double t) {
    _project(_active(-1));
    backdrop_follows_projection();
    _mode = opening;
    hide_slots(opening_slot, slides_slot);
    if (!look_.opening_caption) return;
    // In the course style this is 180 - 12t, which gives 120 at 5 s and 0 at 15 s; without
    // opening_caption_always the caption stops once alpha is no longer positive.
    _alpha = static_cast<int>(look_.opening_alpha - look_.opening_fade * t);
    if (_alpha > 0 || look_.opening_caption_always)
        _ultra(nullptr)->message(static_cast<float>(std::max<double>(_text_x, caption_margin)), _text_y,
                                 argb(_alpha, 133, 197, 235), look_.opening_caption);
}

void lecture::opening_story_phase(double) {
    if (look_.phases_project) _project(_active(-1));
    _source = _select(-1);
    _mode = opening;
    show(story_3_slot, false);
    show(opening_slot, true);
    if (look_.phases_move_slot_5) show(5, true);
    // The 30 s opening story timeline and the logo spin start only when the mode before was not
    // opening.
    if (_last_mode != opening) {
        start_slot(opening_slot, 30);
        start_slot(_logo_a, logo_spin_seconds);
    }
}

void lecture::story_1_phase(double) {
    if (look_.phases_project) _project(_select(-1));
    _mode = first_story;
    show(opening_slot, false);
    if (look_.phases_move_slot_5) show(5, false);
    show(story_1_slot, true);
    if (look_.story_1_turns_page && _text) _text->_mode = 1;
    if (entering()) start_slot(story_1_slot, 20);
}

void lecture::story_2_phase(double) {
    _mode = second_story;
    show(story_1_slot, false);
    show(story_2_slot, true);
    if (look_.story_2_resets_page && _text) _text->_mode = 0;
    if (entering()) start_slot(story_2_slot, 10);
}

void lecture::story_3_phase(double t) {
    _mode = third_story;
    if (entering()) {
        if (look_.story_3_shows_slot_3) start_slot(story_3_slot, 30);
        start_slot(slides_slot, 40);
    }
    // Story 3 builds up over time: story 2 and the slides show from its start, story 1 from 80 s
    // and the opening from 95 s, while story 3 is hidden after 90 s and the slides after
    // slides_leave_after (90 in the course).
    show(story_2_slot, true);
    if (look_.story_3_shows_slot_3) show(story_3_slot, true);
    show(slides_slot, true);
    _slideshow = 1;
    if (t > 95) show(opening_slot, true);
    if (t > 80) show(story_1_slot, true);
    if (t > 90) show(story_3_slot, false);
    if (t > look_.slides_leave_after) {
        show(slides_slot, false);
        _slideshow = 0;
    }
}

void lecture::closing_phase(double) {
    _select(0);
    _project(_active(-1));
    // The backdrop is set from the active value, the same way backdrop_follows_projection sets it
    // from the projection.
    _backdrop(1 - _active(-1));
    _mode = look_.closing_mode;
    hide_slots(opening_slot, story_3_slot);
    show(slides_slot, true);
    _slideshow = 1;
    // The slides get a 20 s timeline only on the frame the mode first turns to the closing mode.
    if (_last_mode != look_.closing_mode) start_slot(slides_slot, 20);
}

void lecture::slide_show_phase(double) {
    _project(_active(-1));
    hide_slots(opening_slot, story_3_slot);
    show(slides_slot, true);
    // With rate 0 the slides are shown, and handle's space steps them.
    if (_slides) _slides->rate(0);
}

void lecture::held_phase(double) {
    if (look_.phases_project) _project(_active(-1));
    _mode = opening;
    // Held, everything stays as it was; any other request empties the stage.
    if (condition() != held) hide_slots(0, std::min(_count, static_cast<int>(slots)) - 1);
}

void lecture::draw_captions(double t) {
    if (t >= 15 && t < 40)
        caption(_large(nullptr), _text_x + 100 - 10 * _indent, height(-1) - 6 * _line_height, 250,
                133 + 120 * (t - 15) / 25, 197, 235, "webcams           video             images");
    if (t >= 20 && t < 40)
        caption(_small(nullptr), _text_x + _indent + 50, _text_y + 3 * _line_height, 255 - 200 * (t - 20) / 20, 255, 80,
                80, "Tavo 2004");
}

// --- helpers ---------------------------------------------------------------------------------

void lecture::show(int slot, bool shown) {
    // A slot out of range is ignored; a skip flag of 0 means drawn and 1 means skipped.
    if (slot >= 0 && slot < slots) _skip[slot] = shown ? 0 : 1;
}

void lecture::hide_slots(int from, int to) {
    // Both ends are included; when from is greater than to, nothing is hidden.
    for (int slot = from; slot <= to; ++slot) show(slot, false);
}

void lecture::start_slot(int slot, double seconds) {
    // A slot that is out of range or empty is ignored.
    if (slot >= 0 && slot < slots && _scenes[slot]) _scenes[slot]->interval(now(), seconds);
}

void lecture::turn_about_z(int slot) {
    if (slot < 0 || slot >= slots || !_scenes[slot]) return;
    dxscene* logo = _scenes[slot];
    // Half a turn of 3.14 radians over the logo's timeline: a fraction() of 0.5 turns it 1.57
    // about z.
    logo->rotation(0, 0, 1, half_turn * static_cast<float>(logo->fraction()));
}

void lecture::caption(dxscene* font, double x, double y, double a, double r, double g, double b, const char* text) {
    // The colour is stored in the members even when no font is given and nothing is drawn.
    _alpha = static_cast<int>(a);
    _red = static_cast<int>(r);
    _green = static_cast<int>(g);
    _blue = static_cast<int>(b);
    if (!font) return;
    // x is kept at or right of caption_margin: an x of 3 is drawn at 8.
    font->message(static_cast<float>(std::max(x, caption_margin)), static_cast<float>(y),
                  argb(_alpha, _red, _green, _blue), text);
}
