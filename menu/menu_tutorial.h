// The tutorial: menus of objects, models, scenes, effects and media.
#pragma once

#include "host/menu.h"
#include "host/text_table.h"

class menu_tutorial : public menu {
public:
    menu_tutorial();

    // The entries, shared by every menu_tutorial.
    static text_table table;
};
