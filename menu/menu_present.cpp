/*
 * Builds the presentations menu; its one entry runs the option lecture with the "vez" words.
 */
#include "menu_present.h"

#include "lectures/option_lecture.h"
#include "menu_settings.h"
#include "new_or_null.h"

text_table menu_present::table = {};

menu_present::menu_present() {
    tavo_menu::set_up(*this, table, {.title = "presentations", .lines = 2, .selection = 1, .framed = false});

    table[1][1] = "VEZ Perspectives 2004";
    // The option text picks the lecture's words through find_option_words.
    _scenes[1] = tavo_menu::new_or_null<option_lecture>("lecture=vez");
    _count = slots;
}
