/*
 * Builds the framed tutorial menu with the cursor on "objects". The submenus for objects, models,
 * scenes, effects and media go in slots 2, 3, 4, 5 and 7, and each is constructed here along with
 * its own subtree.
 */
#include "menu_tutorial.h"

#include "dolphin.h"
#include "menu_aux.h"
#include "menu_effects.h"
#include "menu_models.h"
#include "menu_objects.h"
#include "menu_scenes.h"
#include "menu_settings.h"
#include "new_or_null.h"

text_table menu_tutorial::table = {};

menu_tutorial::menu_tutorial() {
    using tavo_menu::new_or_null;
    tavo_menu::set_up(*this, table, {.title = "tutorial", .lines = 9, .selection = 2, .framed = true});

    // Entry 1 is a label with no scene put behind it, and row position 6 gets no entry.
    table[1][1] = "...";
    table[1][2] = "objects";
    _scenes[2] = new_or_null<menu_objects>();
    table[1][3] = "models";
    _scenes[3] = new_or_null<menu_models>();
    table[1][4] = "scenes";
    _scenes[4] = new_or_null<menu_scenes>();
    table[1][5] = "effects";
    _scenes[5] = new_or_null<menu_effects>();
    table[1][7] = "media";
    _scenes[7] = new_or_null<menu_aux>();

    // A dolphin that goes with the menu without being drawn.
    _scenes[11] = new_or_null<dolphin>();
    _skip[11] = 1;
}
