#include "menu_scenes.h"

#include "menu_settings.h"

text_table menu_scenes::table = {};

menu_scenes::menu_scenes() {
    tavo_menu::set_up(*this, table, {.title = "scenes", .lines = 9, .selection = 1, .framed = true});

    table[1][1] = "1";
    _scenes[1] = nullptr;  // the first picture story
    table[1][2] = "2";
    _scenes[2] = nullptr;  // the second picture story
    table[1][3] = "3";
    _scenes[3] = nullptr;  // the third picture story

    for (int slot = 1; slot <= 3; ++slot) {
        if (dxscene* story = _scenes[slot]) {
            story->end(20);
            story->_repeat = 1;
        }
    }
}
