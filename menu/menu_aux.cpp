/*
 * Builds the framed media menu. Its second entry, "I/O", opens the input and output choices held
 * in slot 2.
 */
#include "menu_aux.h"

#include "menu_settings.h"
#include "new_or_null.h"
#include "select_media.h"

text_table menu_aux::table = {};

menu_aux::menu_aux() {
    tavo_menu::set_up(*this, table, {.title = "media", .lines = 9, .selection = 2, .framed = true});
    table[1][1] = "...";
    table[1][2] = "I/O";
    _scenes[2] = tavo_menu::new_or_null<select_media>();
}
