/*
 * Copies a menu_settings into a menu's fields and points the menu at its class's shared table.
 * Framing only ever sets the flag, never clears it.
 */
#include "menu_settings.h"

namespace tavo_menu {

void set_up(menu& scene, text_table& table, const menu_settings& settings) {
    scene._mode = 1;
    scene._table = &table;
    scene._title = settings.title;
    scene._lines = settings.lines;
    scene._selection = settings.selection;
    scene._track = 0;
    if (settings.framed) scene._menu_flag = 1;
}

}  // namespace tavo_menu
