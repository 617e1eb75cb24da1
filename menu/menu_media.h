// "menu/media": the multimedia course; only its introduction has a lecture behind it.
#pragma once

#include "host/menu.h"
#include "host/text_table.h"

class menu_media : public menu {
public:
    menu_media();

    // The entries, shared by every menu_media.
    static text_table table;
};
