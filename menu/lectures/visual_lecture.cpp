/*
 * Builds the visual lecture. The base lecture gets a style whose closing-spin counter is this
 * class's process-wide static, plus the demonstration's lines and text slot 8. The constructor
 * then fills in the picture stories, the slides and three logos. Rendering goes straight to the
 * base class's frame player, and composing does nothing.
 */
#include "lectures/visual_lecture.h"

#include "blocks/text_logo.h"
#include "host/slides.h"
#include "lectures/lecture_lines.h"
#include "lectures/lecture_parts.h"
#include "new_or_null.h"

namespace {

const lecture::style& visual_style() {
    static const lecture::style look{
        .closing_spins = &visual_lecture::closing_spins(),
    };
    return look;
}

}  // namespace

int& visual_lecture::closing_spins() {
    // This is a function-local static, so every visual lecture adds to one count, which starts at
    // zero on first use.
    static int frames = 0;
    return frames;
}

visual_lecture::visual_lecture() : lecture(visual_style(), &tavo_menu::demo_lines(), text_slot) {
    tavo_menu::fill_story_slots(*this, tavo_menu::third_story::story_3);
    _scenes[slides_slot] = tavo_menu::new_or_null<slides>(tavo_menu::katrel_slide);
    _slides = _scenes[slides_slot];
    _logo_a = 5;
    _logo_b = 6;
    _logo_c = 7;
    _scenes[_logo_a] = tavo_menu::logo(tavo_menu::visual_first_word, 0.4f, {-0.4f, 2.3f, -2.5f}, -0.2f);
    _scenes[_logo_b] = tavo_menu::logo(tavo_menu::product_second_word, 0.6f, {-0.6f, 1.4f, -2.5f});
    _scenes[_logo_c] = tavo_menu::logo(tavo_menu::host_word, 0.8f, {-0.5f, 1.5f, -2.5f});
    keep_initial_skip();
}

visual_lecture::HRESULT visual_lecture::render(gfx::Device* device, gfx::BaseTexture* texture) {
    return play_frame(device, texture);
}

visual_lecture::HRESULT visual_lecture::compose(gfx::Device*, DWORD) { return 0; }
