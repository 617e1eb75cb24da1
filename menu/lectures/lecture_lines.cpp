/*
 * Builds the two lecture text tables, each only once. Each fill routine clears its table, writes
 * the five pages in the shared layout, then lets the presenter's text for that lecture apply over
 * the built-in lines. The accessors fill a function-local static on their first call and return
 * the same const table on every later call.
 */
#include "lectures/lecture_lines.h"

#include "host/presenter_text.h"

namespace tavo_menu {

namespace {

// Page 1's phrases stand alone there and take their place inside page 2's sentences.
void write_phrases(text_table& table, const char* const (&phrases)[5]) {
    for (int k = 0; k < 5; ++k) table[1][2 * k + 1] = table[2][2 * k + 1] = phrases[k];
}

text_table& fill_demo(text_table& table) {
    // The table starts cleared, so the pages below hold only the lines set here before the
    // presenter's text is applied.
    clear_table(table);
    table[0][0] = "A lecture need not be a row of slides:";
    table[0][2] = "it can be a stage on which pictures move,";
    table[0][4] = "the room itself appears on the screen";
    table[0][6] = "through a camera, and words, logos";
    table[0][8] = "and little stories take their turns";
    table[0][10] = "whenever the presenter asks for them.";

    static constexpr const char* phrases[5] = {"webcams", "live video", "picture stories", "3D text", "the presenter"};
    write_phrases(table, phrases);
    table[2][0] = "The stage looks at the room through";
    table[2][2] = "and shows what they see as";
    table[2][4] = "waving on a flag, in between";
    table[2][6] = "that come and go, and";
    table[2][8] = "turning in the light, all of it steered by";
    table[2][10] = "with a few keys and a mouse.";

    table[3][0] = "What this demonstration offers:";
    table[3][3] = "a two-minute programme that runs by itself,";
    table[3][4] = "text pages that arrive on cue,";
    table[3][7] = "logos and picture stories in three phases,";
    table[3][8] = "a slide show stepped with the space bar,";
    table[3][11] = "and a pause at every click of the mouse.";

    table[4][1] = "Tavo 2004 - the virtual stage";
    table[4][6] = "made with the tavo presentation host";
    table[4][8] = "contact: stage@example.org";
    table[4][9] = "www.example.org/tavo";
    // The presenter's lines are applied last, so any line they supply replaces the built-in one
    // written above.
    host::presenter_text_of("demo").apply(table);
    return table;
}

text_table& fill_course(text_table& table) {
    clear_table(table);
    table[0][0] = "Multimedia is what happens";
    table[0][2] = "when text, sound, pictures and video";
    table[0][4] = "stop living in separate machines";
    table[0][6] = "and meet in one digital form,";
    table[0][8] = "to be stored, sent and searched";
    table[0][10] = "by the same means.";

    static constexpr const char* phrases[5] = {"convergence", "compression", "standards", "retrieval", "interaction"};
    write_phrases(table, phrases);
    table[2][0] = "Every medium in one digital form:";
    table[2][2] = "Sound and video small enough to send:";
    table[2][4] = "Agreeing how the bits are laid out:";
    table[2][6] = "Finding a picture or a tune again:";
    table[2][8] = "Letting the viewer take part:";
    table[2][10] = "Five themes, one lecture each.";

    table[3][0] = "Assignment for the first week:";
    table[3][3] = "record a minute of sound and a minute of video,";
    table[3][4] = "store each of them in two formats,";
    table[3][7] = "compare their sizes, and how they look and sound,";
    table[3][8] = "and say which standard you would choose";
    table[3][11] = "for a lecture streamed to a hundred homes.";

    table[4][1] = "Introduction to Multimedia";
    table[4][6] = "office hours: Tuesdays, 14:00 to 16:00";
    table[4][8] = "course pages: www.example.org/multimedia";
    table[4][9] = "questions: multimedia@example.org";
    host::presenter_text_of("course").apply(table);
    return table;
}

}  // namespace

const text_table& demo_lines() {
    static text_table table;
    // The reference's initializer runs fill_demo exactly once, on the first call; C++ static
    // initialisation also keeps it to one run when calls race. `table` is declared first, so it
    // exists before it is filled.
    static const text_table& filled = fill_demo(table);
    return filled;
}

const text_table& course_lines() {
    static text_table table;
    // Made the same way as the demo table: filled once, on first use, with the "course" presenter
    // text applied over it.
    static const text_table& filled = fill_course(table);
    return filled;
}

}  // namespace tavo_menu
