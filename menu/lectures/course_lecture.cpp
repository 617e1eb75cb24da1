/*
 * Sets up the course introduction on the shared lecture programme. A style table picks its caption
 * offset, its fading opening caption, the window of its last text page and slides_waiting as the
 * closing mode. The constructor fills the story, slide and logo slots and then saves their skip
 * flags for every restart. Rendering is the base play_frame, and draw_captions puts two fading
 * lines of its own in place of the base captions.
 */
#include "lectures/course_lecture.h"

#include "blocks/text_logo.h"
#include "host/slides.h"
#include "lectures/lecture_lines.h"
#include "lectures/lecture_parts.h"
#include "new_or_null.h"

namespace {

const lecture::style& course_style() {
    // Built once on first use and shared by every course lecture.
    static const lecture::style look{
        .caption_offset = 50,
        .kind_lecture = false,
        .spins_logo_a_only = true,
        .last_page_from = 105,
        .last_page_to = 115,
        .story_3_shows_slot_3 = false,
        .slides_leave_after = 90,
        .closing_mode = lecture::slides_waiting,
        .opening_caption = "  multimedia",
        .opening_alpha = 180,
        .opening_fade = 12,
        .opening_caption_always = true,
    };
    return look;
}

}  // namespace

course_lecture::course_lecture() : lecture(course_style(), &tavo_menu::course_lines(), text_slot) {
    tavo_menu::fill_story_slots(*this, tavo_menu::third_story::story_1_again);
    _scenes[slides_slot] = tavo_menu::new_or_null<slides>(loc(slide_folder), "img0", 1, 8, "jpg");
    // _slides points at the same scene as the slot, so handle and the phases can step and rate it.
    _slides = _scenes[slides_slot];
    // Only _logo_a is set; with spins_logo_a_only this one logo is both shown and spun in the
    // opening.
    _logo_a = logo_slot;
    _scenes[_logo_a] = tavo_menu::logo("multimedia", 0.4f, {-0.9f, 1.5f, -2.5f});
    // Called last, so each restart brings back the skip flags as they are once every slot has been
    // filled.
    keep_initial_skip();
}

course_lecture::HRESULT course_lecture::render(gfx::Device* device, gfx::BaseTexture* texture) {
    return play_frame(device, texture);
}

// Does no composing of its own and always returns 0.
course_lecture::HRESULT course_lecture::compose(gfx::Device*, DWORD) { return 0; }

void course_lecture::draw_captions(double t) {
    if (t >= 15 && t < 40) {
        // u runs from 0 to 1 over 15 to 40 s: at t = 27.5, u = 0.5, giving alpha 122 and red 173.
        const double u = (t - 15) / 25;
        caption(_large(nullptr), _text_x - 10 * _indent, height(-1) - 8 * _line_height, 245 * u, 133 + 80 * u, 197, 235,
                "convergence,           standards,             retrieval");
    }
    if (t >= 20 && t < 40)
        caption(_small(nullptr), _text_x + _indent + 50, _text_y + 3 * _line_height, 200 - 180 * (t - 20) / 20, 133,
                197, 235, "introduction multimedia");
}
