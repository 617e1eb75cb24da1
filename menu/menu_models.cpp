/*
 * Builds the framed models menu; its only entry has no scene behind it.
 */
#include "menu_models.h"

#include "menu_settings.h"

text_table menu_models::table = {};

menu_models::menu_models() {
    tavo_menu::set_up(*this, table, {.title = "models", .lines = 9, .selection = 1, .framed = true});
    table[1][1] = "...";
}
