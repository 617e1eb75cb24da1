// The tutorial's media: the way to the input and output choices.
#pragma once

#include "host/menu.h"
#include "host/text_table.h"

class menu_aux : public menu {
public:
    menu_aux();

    // The entries, shared by every menu_aux.
    static text_table table;
};
