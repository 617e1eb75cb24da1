/*
 * Plays the common lecture programme with words chosen by the "lecture" option, and swaps its
 * backdrop between the bulb, the spectrum and the water as the phases change. `_render` runs the
 * common frame steps itself, in the base's order, and chooses the projection once before the
 * phases. The return key holds or restarts the lecture. Two dolphins are kept in step: the one in
 * the dolphin slot and the one registered as "object/dolphin".
 */
#include "lectures/option_lecture.h"

#include <initializer_list>

#include "blocks/text_logo.h"
#include "dolphin.h"
#include "host/presenter_text.h"
#include "host/slides.h"
#include "lectures/lecture_parts.h"
#include "lectures/option_bulb.h"
#include "lectures/option_words.h"
#include "new_or_null.h"
#include "object_flag.h"
#include "object_spectrum.h"
#include "ripple.h"
#include "stories/input_echo.h"
#include "stories/story_parts.h"
#include "water.h"
#include "logging/log.h"

using tavo_menu::bulb_slots;
using tavo_menu::moved;
using tavo_menu::new_or_null;
using tavo_menu::show_slot;

namespace {

// The style lives in a function-local static because the base keeps only a reference to it
// (`look_`). It differs from the defaults in these ways: the phases do not choose the projection,
// slot 5 moves, story 1 turns the page, the slides wait for the presenter, tab holds the lecture,
// and the base draws no opening caption.
const lecture::style& option_style() {
    static const lecture::style look{
        .uncovers_host_slot_10 = false,  // the lecture's own first step does it
        .closing_spins = &option_lecture::closing_spins(),
        .phases_project = false,  // the frame chooses the projection once, before the phases
        .phases_move_slot_5 = true,
        .story_1_turns_page = true,
        .closing_mode = lecture::slides_waiting,
        .tab_holds = true,
        .tab_toggles_from = lecture::slides_waiting,
        .opening_caption = nullptr,  // the captions step draws the title
        .opening_alpha = 0,
        .opening_fade = 0,
    };
    return look;
}

// The water takes more drops the longer the slide show runs (seconds of the lecture's own
// time: drops).
struct drop_limit {
    double after;
    int limit;
};
// Ascending order matters: slide_show_phase applies every step whose time has passed, so the last
// one passed wins. Example: at 142 s the limit is first set to 15, then to 25.
constexpr drop_limit drop_limits[] = {{125, 15}, {140, 25}, {145, 100}};

// Where the bulb stands while the slide show runs: in front, above the middle.
constexpr gfx::Vec3 bulb_in_front{0, 1, -2};

}  // namespace

// One counter for the class, shared by every option lecture in the process; the base starts the
// closing spin from it.
int& option_lecture::closing_spins() {
    static int frames = 0;
    return frames;
}

// No table is passed, so the base makes no text child; take_text_scene fills `text_slot` later
// from a registered scene.
option_lecture::option_lecture(const char* options) : lecture(option_style(), nullptr, text_slot) {
    // The options come first because everything below reads them.
    set_options(options);
    // The title and the common settings (made by the base); the logos' and the text's slots.
    _title = opt("display");
    _logo_a = 7;
    _logo_b = 8;
    _logo_c = 9;

    // The bulb, kept as a pointer option and read back from it as the host would.
    popt("tavo(x)", tavo_menu::make_bulb());
    bulb_ = static_cast<dxscene*>(popt("tavo(x)"));

    // Slot 0's story is registered as "scene/0" so `_render` and `put_back` can fetch it back
    // after slide_show_phase puts the bulb in slot 0.
    tavo_menu::fill_story_slots(*this, tavo_menu::third_story::story_3);
    sc("scene/0", _scenes[opening_slot]);
    _three_d = 1;

    // A slide folder from the lecture's words wins; otherwise the "slides" option names the
    // slides.
    if (const char* folder = words_->slide_folder)
        _scenes[slides_slot] = new_or_null<slides>(folder, "img0", 1, 8, "jpg");
    else
        _scenes[slides_slot] = new_or_null<slides>(opt("slides"));
    _slides = _scenes[slides_slot];
    // Excluded from the start; closing_phase and slide_show_phase show the slides later.
    if (_slides) _slides->exclude(1);

    _scenes[ripple_slot] = new_or_null<ripple>();
    slot_dolphin_ = _scenes[dolphin_slot] = new_or_null<dolphin>();
    water_ = new_or_null<water>();
    lst("bulb", bulb_);
    lst("water", water_);
    // The spectrum is placed at (0, 0, 1) and becomes the first backdrop; put_back returns to it.
    spectrum_ = moved(new_or_null<object_spectrum>(), 0, 0, 1);
    _background = spectrum_;
    flag_ = tavo_menu::banner_flag();
    _scenes[flag_slot] = flag_;
    moved(_scenes[ripple_slot], 0, 0, -4);

    build_logos();
    take_text_scene();

    show(flag_slot, true);
    show(dolphin_slot, true);
    // Called last, so the flag and the dolphin, shown just above, are part of the hide flags a
    // restart puts back.
    keep_initial_skip();
}

// Defaults are set first and the caller's options are processed after them, so the caller's
// options replace the defaults.
void option_lecture::set_options(const char* options) {
    opt("type", "lecture");
    opt("lecture", tavo_menu::default_option_lecture);
    opt("phase(0)", "<0.15>");
    if (options) process(options);

    words_ = tavo_menu::find_option_words(opt("lecture"));
    // An unknown lecture name logs a warning, resets the option to the default name and looks up
    // the default's words instead.
    if (!words_) {
        logging::Warning("lecture", logging::Format("no lecture is called \"%s\" (options \"%s\"); showing \"%s\"",
                                                    opt("lecture") ? opt("lecture") : "", options ? options : "",
                                                    tavo_menu::default_option_lecture));
        opt("lecture", tavo_menu::default_option_lecture);
        words_ = tavo_menu::find_option_words(tavo_menu::default_option_lecture);
    }
    // The text scene's name comes from the lecture name, e.g. lecture "vez" gives "text/vez".
    opt("text", fm("text/%s", opt("lecture")));

    // The presenter's own captions, where the data root has them ("text/vez.txt").
    const host::presenter_text& own = host::presenter_text_of(opt("lecture"));
    opt("display", own.caption("display", words_->display));
    opt("text(title)", own.caption("title", words_->title));
    opt("text(sub)", own.caption("sub", words_->sub));
    // "text(authors)" is set only when the authors text is non-empty, so draw_captions skips the
    // authors block otherwise.
    if (const char* authors = own.caption("authors", words_->authors); authors && *authors) opt("text(authors)", authors);
    theme_ = own.caption("theme", tavo_menu::vez_theme);
    affiliation_ = own.caption("affiliation", tavo_menu::vez_affiliation);
    opt("slides", words_->slides);
    opt("logo(3d)", words_->logo_3d);
    opt("logo(3ds)", words_->logo_3ds);
    opt("logo(tavo)", words_->logo_tavo);
    // The VEZ captions start further left. (Its host caption offset of 0 would not last:
    // the common settings every lecture makes put the lecture offset back.)
    _text_x -= static_cast<float>(words_->captions_left_by);
}

void option_lecture::build_logos() {
    // Logo c is always the host word. Logos a and b get different sizes and places for "vez" than
    // for the other lectures.
    _scenes[_logo_c] = tavo_menu::logo(opt("logo(tavo)"), 0.8f, {-0.5f, 1.5f, -2.5f});
    if (is("lecture", "vez")) {
        _scenes[_logo_a] = tavo_menu::logo(opt("logo(3d)"), 0.5f, {-0.5f, 2.2f, -2.5f});
        _scenes[_logo_b] = tavo_menu::logo(opt("logo(3ds)"), 0.3f, {-0.7f, 1.5f, -2.5f});
    } else {
        _scenes[_logo_a] = tavo_menu::logo(opt("logo(3d)"), 0.4f, {-0.4f, 2.3f, -2.5f});
        _scenes[_logo_b] = tavo_menu::logo(opt("logo(3ds)"), 0.6f, {-0.6f, 1.4f, -2.5f});
    }
}

void option_lecture::take_text_scene() {
    // The text child is a scene registered under "text". It may be null, in which case the lecture
    // plays without pages and only warns.
    _scenes[text_slot] = scr("text");
    _text = _scenes[text_slot];
    debug("text = %p", static_cast<void*>(_text));
    if (!_text)
        logging::Warning("lecture", logging::Format("no text scene is registered as \"%s\"; the \"%s\" lecture runs without its pages",
                                                    opt("text"), opt("lecture")));
}

// --- hooks ----------------------------------------------------------------------------------

option_lecture::HRESULT option_lecture::_load() { return dxscene::_load(); }

option_lecture::HRESULT option_lecture::_compose() {
    // The flag caches the lookup, so a null result is not looked up again on every compose.
    if (!looked_up_dolphin_) {
        registered_dolphin_ = lookup("object/dolphin");
        looked_up_dolphin_ = true;
    }
    // Re-read from the slot on each compose, so the pointer follows whatever the dolphin slot
    // holds.
    slot_dolphin_ = _scenes[dolphin_slot];
    set_dolphins_mode(1);
    if (_device) _device->LightEnable(0, false);
    return 0;
}

option_lecture::HRESULT option_lecture::_render() {
    gfx::Device* const device = _device;
    for (dxscene* backdrop :
         {bulb_, static_cast<dxscene*>(water_), static_cast<dxscene*>(spectrum_), static_cast<dxscene*>(flag_)})
        if (backdrop) backdrop->_texture = _canvas;
    gfx::BaseTexture* const input = _captures(_select(-1), nullptr);
    render_begin(device);
    // Slot 0 gets its story back on every frame; slide_show_phase, later in the same frame, puts
    // the bulb there again while the slides run.
    _scenes[opening_slot] = sc("scene/0", nullptr);
    // This is the uncovering of slot 10 that the style leaves to the lecture itself.
    if (dxscene* backdrop = _main(nullptr)->_background) backdrop->_skip[10] = 0;
    set_dolphins_mode(1);

    restart_if_asked();
    const double t = current();
    spin_closing_logo(t);
    spin_opening_logos(t);
    turn_text_page(t);
    // A zero total skips the modulo. Example: active 5 of 3 projections gives projection 2.
    if (const int total = _total(-1)) _project(_active(-1) % total);
    _blend = 0;
    // Both values are reset before the phases, so a phase that does not set them plays over the
    // bulb without blending.
    _background = bulb_;
    play_phase(t);

    const HRESULT hr = dxscene::render(device, input);
    // Captions are drawn only while running; a held lecture shows its children and title but no
    // captions.
    if (condition() == running) draw_captions(t);
    display(_title);
    render_end(device);
    return hr;
}

int option_lecture::handle(const char* device, const char* value) {
    if (!check(device, value, "key", "return")) return lecture::handle(device, value);
    // Once the programme is past the opening, the first press clears the stage, holds and sets the
    // mode to opening. The next press finds the opening mode and restarts.
    if (_mode != opening) {
        // Clears the stage and holds: the stories and the slides go.
        if (_slides) _slides->exclude(1);
        show(slides_slot, false);
        _request = held;
        _mode = opening;
        show(opening_slot, false);
        show(story_1_slot, false);
    } else {
        _request = restart;
    }
    tavo_menu::echo_input(device, value);
    _control = _request;
    return _control;
}

// --- phases ----------------------------------------------------------------------------------

void option_lecture::opening_phase(double t) {
    // The base's opening phase is not called. After 5 s the bulb's centre ring hides, and every
    // slot from the opening story to the slides stays hidden.
    _background = bulb_;
    if (bulb_ && t > 5) show_slot(*bulb_, bulb_slots::centre, false);
    backdrop_follows_projection();
    _mode = opening;
    hide_slots(opening_slot, slides_slot);
}

void option_lecture::opening_story_phase(double t) {
    lecture::opening_story_phase(t);
    // This runs after `_render` set the dolphins to mode 1, so they play in mode 0 for the opening
    // story. After 20 s the knot replaces the ring.
    set_dolphins_mode(0);
    if (bulb_ && t > 20) {
        show_slot(*bulb_, bulb_slots::ring, false);
        show_slot(*bulb_, bulb_slots::knot, true);
    }
}

void option_lecture::story_1_phase(double t) {
    _background = spectrum_;
    // The spectrum replaces the bulb for story 1 and blends from 45 s on.
    _blend = t > 45 ? 1 : 0;
    lecture::story_1_phase(t);
}

void option_lecture::story_3_phase(double t) {
    _background = bulb_;
    // The flag is lit through story 3; closing_phase turns the light off again.
    if (flag_) flag_->_lights = 1;
    lecture::story_3_phase(t);
}

void option_lecture::closing_phase(double) {
    if (promotion()) _background = water_;
    _select(0);
    if (flag_) flag_->_lights = 0;
    _backdrop(1 - _active(-1));
    _mode = slides_waiting;
    hide_slots(opening_slot, story_3_slot);
    show(slides_slot, true);
    _slideshow = 1;
    // Equivalent to `entering()`, since `_mode` was just set: the slides' 20-second run starts
    // only on the first frame of this phase.
    if (_last_mode != slides_waiting) start_slot(slides_slot, 20);
}

void option_lecture::slide_show_phase(double t) {
    hide_slots(opening_slot, story_3_slot);
    show(slides_slot, true);
    if (promotion()) _background = water_;
    if (bulb_) {
        show_slot(*bulb_, bulb_slots::ring, true);
        show_slot(*bulb_, bulb_slots::centre, true);
        show_slot(*bulb_, bulb_slots::knot, false);
        // The bulb takes slot 0 and moves to the front. `put_back` and `rest_bulb` return it to
        // its resting place.
        bulb_->translation(bulb_in_front.x, bulb_in_front.y, bulb_in_front.z);
    }
    _scenes[opening_slot] = bulb_;
    show(opening_slot, true);
    // The presenter steps the slides from here on.
    if (_slides) _slides->rate(0);

    // The lecture's own time, so a lecture opened late in a session does not skip its
    // closing steps.
    const double d = t;
    if (_background)
        for (const drop_limit& step : drop_limits)
            if (d > step.after) _background->_limit = step.limit;
    // Without a promotion, the flag leaves after 125 s. After 150 s the backdrop and the dolphins
    // go, the knot is shown and the slides grow by 1.2. put_back undoes each of these.
    if (!promotion()) {
        if (d > 125) show(flag_slot, false);
        if (d > 150) {
            _background = nullptr;
            exclude_dolphins(1);
            if (bulb_) show_slot(*bulb_, bulb_slots::knot, true);
            if (_slides) _slides->scale(1.2f, 1.2f, 1.0f);
        }
    }
    // After 160 s the bulb in slot 0 is hidden too, whether or not there is a promotion.
    if (d > 160) {
        _background = nullptr;
        show(opening_slot, false);
    }
}

void option_lecture::held_phase(double t) {
    lecture::held_phase(t);
    // Each frame in the half-second window passes "distort=1" to the centre ring again.
    if (bulb_ && t > 10 && t < 10.5)
        if (dxscene* centre = bulb_->_scenes[bulb_slots::centre]) centre->propagate("distort=1", -1);
}

void option_lecture::put_back() {
    if (bulb_) tavo_menu::rest_bulb(*bulb_);
    exclude_dolphins(0);
    if (_slides) _slides->scale(1.0f, 1.0f, 1.0f);
    _background = spectrum_;
    // Slot 0 gets its story back from "scene/0", in place of the bulb slide_show_phase left there.
    _scenes[opening_slot] = sc("scene/0", nullptr);
}

void option_lecture::draw_captions(double t) {
    const char* title = opt("text(title)");
    if (t >= 1 && t < 15) {
        // The title fades by 20 a second: alpha 235 at 1 s, 0 at 12.75 s; after that the test
        // skips it.
        const int alpha = static_cast<int>(255 - 20 * t);
        if (alpha > 0) caption(_ultra(nullptr), _text_x, _text_y, alpha, 133, 197, 235, title);
    }
    // The subtitle's red rises from 133 at 15 s towards 253 at 40 s.
    if (t >= 15 && t < 40)
        caption(_large(nullptr), _text_x + 100 - 10 * _indent, height(-1) - 6 * _line_height, 250,
                133 + 120 * (t - 15) / 25, 197, 235, opt("text(sub)"));
    // The small title fades from 255 at 20 s to 55 at 40 s. The authors block fades in (alpha 100
    // to 200, blue 235 to 245 by 30 s) and then turns full white.
    if (t >= 20 && t < 40) {
        caption(_small(nullptr), _text_x + 150 + _indent, _text_y + 5 * _line_height, 255 - 200 * (t - 20) / 20, 255,
                80, 80, title);
        if (const char* authors = opt("text(authors)")) {
            const double u = (t - 20) / 20;
            const bool full = t > 30;
            const double a = full ? 255 : 100 + 200 * u, r = full ? 255 : 133, g = full ? 255 : 197,
                         b = full ? 255 : 235 + 20 * u;
            caption(_plain(nullptr), _text_x + 100 - 3 * _indent, _text_y, a, r, g, b, authors);
            caption(_small(nullptr), _text_x + 150 + _indent, _text_y + 3 * _line_height, a, r, g, b, theme_);
            caption(_large(nullptr), _text_x + 130, _text_y + 6 * _line_height, a, r, g, b, affiliation_);
        }
    }
}

// --- the two dolphins ------------------------------------------------------------------------

void option_lecture::set_dolphins_mode(int mode) {
    // Sets both dolphins and skips any that is null.
    for (dxscene* d : {slot_dolphin_, registered_dolphin_})
        if (d) d->_mode = mode;
}

void option_lecture::exclude_dolphins(int flag) {
    for (dxscene* d : {slot_dolphin_, registered_dolphin_})
        if (d) d->exclude(flag);
}
