// The tutorial's scenes: three picture stories, each playing 20 seconds over and over.
#pragma once

#include "host/menu.h"
#include "host/text_table.h"

class menu_scenes : public menu {
public:
    menu_scenes();

    // The entries, shared by every menu_scenes.
    static text_table table;
};
