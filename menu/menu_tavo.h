// "menu/tavo": the main menu of the tavo presentations: the poem, the promotion lecture,
// the tutorial and the visual lecture.
#pragma once

#include "host/menu.h"
#include "host/text_table.h"

class menu_tavo : public menu {
public:
    menu_tavo();

    // The entries, shared by every menu_tavo.
    static text_table table;
};
