/*
 * Builds the unframed multimedia course menu through the shared set-up, with eight lines and the
 * cursor on the introduction.
 */
#include "menu_media.h"

#include "lectures/course_lecture.h"
#include "menu_settings.h"
#include "new_or_null.h"

text_table menu_media::table = {};

menu_media::menu_media() {
    tavo_menu::set_up(*this, table, {.title = "multimedia", .lines = 8, .selection = 1, .framed = false});

    table[1][1] = "introduction";
    // Only slot 1 gets a scene here; no scene is put behind the announced chapters.
    _scenes[1] = tavo_menu::new_or_null<course_lecture>();
    // Chapters announced, not yet given.
    table[1][3] = "digital convergence";
    table[1][4] = "codecs and standards";
    table[1][5] = "information retrieval";
    table[1][7] = "intelligent multimedia";
}
