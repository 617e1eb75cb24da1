// What every menu of the plug-in sets up the same way: row 1 of its class's table holds
// the entries, so it shows page 1; its title, the columns it offers, where the cursor
// starts, and whether the host frames it.
#pragma once

#include "host/menu.h"
#include "host/text_table.h"

namespace tavo_menu {

struct menu_settings {
    const char* title;
    int lines;
    int selection;
    // Framed menus get `_menu_flag` = 1; the others leave the host's value alone.
    bool framed;
};

void set_up(menu& scene, text_table& table, const menu_settings& settings);

}  // namespace tavo_menu
