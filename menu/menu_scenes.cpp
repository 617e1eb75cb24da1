/*
 * Builds the framed scenes menu with the three picture stories in slots 1 to 3, then makes each
 * one play for 20 seconds and repeat.
 */
#include "menu_scenes.h"

#include "menu_settings.h"
#include "new_or_null.h"
#include "stories/story_1.h"
#include "stories/story_2.h"
#include "stories/story_3.h"

text_table menu_scenes::table = {};

menu_scenes::menu_scenes() {
    tavo_menu::set_up(*this, table, {.title = "scenes", .lines = 9, .selection = 1, .framed = true});

    table[1][1] = "1";
    _scenes[1] = tavo_menu::new_or_null<story_1>();
    table[1][2] = "2";
    _scenes[2] = tavo_menu::new_or_null<story_2>();
    table[1][3] = "3";
    _scenes[3] = tavo_menu::new_or_null<story_3>();

    for (int slot = 1; slot <= 3; ++slot) {
        // A story whose construction gave null leaves an empty slot, which the loop passes over.
        if (dxscene* story = _scenes[slot]) {
            story->end(20);
            story->_repeat = 1;
        }
    }
}
