/*
 * Builds the main tavo menu through the shared set-up, with the cursor on the promotion. Slots 1
 * to 4 hold the poem, the "tavo" option lecture, the tutorial submenu and the visual lecture, each
 * constructed here.
 */
#include "menu_tavo.h"

#include "dolphin.h"
#include "lectures/option_lecture.h"
#include "lectures/visual_lecture.h"
#include "menu_settings.h"
#include "menu_tutorial.h"
#include "new_or_null.h"
#include "stories/poem_presentation.h"

text_table menu_tavo::table = {};

menu_tavo::menu_tavo() {
    tavo_menu::set_up(*this, table, {.title = "Tavo 2004", .lines = 9, .selection = 2, .framed = true});

    table[1][1] = "...";
    _scenes[1] = tavo_menu::new_or_null<poem_presentation>();
    table[1][2] = "promotion";
    _scenes[2] = tavo_menu::new_or_null<option_lecture>("lecture=tavo");
    table[1][3] = "tutorial";
    _scenes[3] = tavo_menu::new_or_null<menu_tutorial>();
    table[1][4] = "...";
    _scenes[4] = tavo_menu::new_or_null<visual_lecture>();

    // A dolphin that goes with the menu without being drawn, also kept as the pointer
    // option "dolphin".
    dxscene* const dolphin = tavo_menu::new_or_null<::dolphin>();
    _scenes[11] = dolphin;
    _skip[11] = 1;
    // The option stores the same pointer as slot 11, which may be null.
    popt("dolphin", dolphin);
}
