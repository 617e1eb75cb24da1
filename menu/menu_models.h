// The tutorial's models: one entry, with nothing behind it.
#pragma once

#include "host/menu.h"
#include "host/text_table.h"

class menu_models : public menu {
public:
    menu_models();

    // The entries, shared by every menu_models.
    static text_table table;
};
