// The tutorial's effects: the demo lecture and the 3D effect objects, the video flag last.
#pragma once

#include "host/menu.h"
#include "host/text_table.h"

class menu_effects : public menu {
public:
    menu_effects();

    // The entries, shared by every menu_effects.
    static text_table table;
};
