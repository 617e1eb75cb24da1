// "menu/present": the presentations given at events.
#pragma once

#include "host/menu.h"
#include "host/text_table.h"

class menu_present : public menu {
public:
    menu_present();

    // The entries, shared by every menu_present.
    static text_table table;
};
