// The tutorial's objects: entries that name what tavo offers, with nothing behind them.
#pragma once

#include "host/menu.h"
#include "host/text_table.h"

class menu_objects : public menu {
public:
    menu_objects();

    // The entries, shared by every menu_objects.
    static text_table table;
};
