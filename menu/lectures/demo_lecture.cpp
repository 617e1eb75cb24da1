/*
 * Sets up the demonstration lecture on the shared lecture programme. Its style clears slot 10's
 * skip flag in the host's backdrop and aux scene each frame, counts closing logo frames across the
 * process, shows slot 5 with the opening story, lets stories 1 and 2 set the text page, and makes
 * tab hold the programme. The constructor places the stories, slides, ripple, flag video, three
 * logos, dolphin and spectrum backdrop, shows the flag and dolphin, then saves the skip flags that
 * every restart puts back.
 */
#include "lectures/demo_lecture.h"

#include "blocks/text_logo.h"
#include "dolphin.h"
#include "host/slides.h"
#include "host/video.h"
#include "lectures/lecture_lines.h"
#include "lectures/lecture_parts.h"
#include "new_or_null.h"
#include "object_flag.h"
#include "object_spectrum.h"
#include "ripple.h"
#include "stories/story_parts.h"

using tavo_menu::moved;
using tavo_menu::new_or_null;

namespace {

const lecture::style& demo_style() {
    static const lecture::style look{
        .uncovers_host_slot_10 = true,
        .closing_spins = &demo_lecture::closing_spins(),
        .phases_move_slot_5 = true,
        .story_1_turns_page = true,
        .story_2_resets_page = true,
        .tab_holds = true,
    };
    return look;
}

}  // namespace

int& demo_lecture::closing_spins() {
    // One counter for every demo lecture. spin_closing_logo starts the spin only while it is 0 and
    // stops counting at int's maximum.
    static int frames = 0;
    return frames;
}

demo_lecture::demo_lecture() : lecture(demo_style(), &tavo_menu::demo_lines(), text_slot) {
    tavo_menu::fill_story_slots(*this, tavo_menu::third_story::story_3);
    _scenes[slides_slot] = new_or_null<slides>(tavo_menu::katrel_slide);
    _slides = _scenes[slides_slot];
    _scenes[ripple_slot] = moved(new_or_null<ripple>(), 0, 0, -4);
    _scenes[flag_slot] = new_or_null<video>(tavo_menu::banner_flag());
    _logo_a = 7;
    _logo_b = 8;
    // _logo_c is the logo that spin_closing_logo shows and spins between 106 and 115 s.
    _logo_c = 9;
    _scenes[_logo_a] = tavo_menu::logo(tavo_menu::product_first_word, 0.4f, {-0.4f, 2.3f, -2.5f}, -0.2f);
    _scenes[_logo_b] = tavo_menu::logo(tavo_menu::product_second_word, 0.6f, {-0.6f, 1.4f, -2.5f});
    _scenes[_logo_c] = tavo_menu::logo(tavo_menu::host_word, 0.8f, {-0.5f, 1.5f, -2.5f});
    _scenes[dolphin_slot] = new_or_null<dolphin>();
    // The spectrum is the backdrop scene rather than one of the numbered slots.
    _background = moved(new_or_null<object_spectrum>(), 0, 0, 1);
    _three_d = 1;
    // The flag and dolphin are shown before keep_initial_skip, so every restart shows them again.
    show(flag_slot, true);
    show(dolphin_slot, true);
    keep_initial_skip();
}

demo_lecture::HRESULT demo_lecture::render(gfx::Device* device, gfx::BaseTexture* texture) {
    return play_frame(device, texture);
}

// Does no composing of its own and always returns 0.
demo_lecture::HRESULT demo_lecture::compose(gfx::Device*, DWORD) { return 0; }
