#include "menu_effects.h"

#include "dolphin.h"
#include "menu_settings.h"
#include "lectures/demo_lecture.h"
#include "new_or_null.h"
#include "object_flag.h"
#include "object_spectrum.h"
#include "ripple.h"
#include "water.h"

text_table menu_effects::table = {};

menu_effects::menu_effects() {
    using tavo_menu::new_or_null;
    tavo_menu::set_up(*this, table, {.title = "effects", .lines = 9, .selection = 1, .framed = true});

    table[1][1] = "...";
    _scenes[1] = new_or_null<demo_lecture>();
    table[1][2] = "shader";
    _scenes[2] = new_or_null<ripple>();
    table[1][3] = "dolphin";
    _scenes[3] = new_or_null<dolphin>();
    table[1][4] = "water";
    _scenes[4] = new_or_null<water>();
    table[1][5] = "spectrum";
    _scenes[5] = new_or_null<object_spectrum>();

    // The flag is stretched into a wide banner below the middle of the view, closer than
    // the other objects, and lit.
    table[1][6] = "wave";
    object_flag* const wave = new_or_null<object_flag>();
    if (wave) {
        wave->scale(2.3f, 0.9f, 0.5f);
        wave->translation(0.0f, -16.2f, 10.0f);
        wave->_lights = 1;
    }
    _scenes[6] = wave;
}
