/*
 * Builds the framed objects menu: four labelled entries, none of them given a scene here.
 */
#include "menu_objects.h"

#include "menu_settings.h"

text_table menu_objects::table = {};

menu_objects::menu_objects() {
    tavo_menu::set_up(*this, table, {.title = "objects", .lines = 9, .selection = 1, .framed = true});
    table[1][1] = "...";
    table[1][2] = "image";
    table[1][3] = "cylinder";
    table[1][4] = "powerpoint";
}
