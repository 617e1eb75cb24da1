// "menu/dots": the menu a script sets up. "/tavo/scripts/scene.pl" (through the host's
// logic-programming kit) gives its title, a package the script needs, and the registered
// scene its entry shows; without the kit the entry shows the scene registered as "sim".
// It also holds "x", the video flag and a dolphin, which it draws from its first frame.
#pragma once

#include "host/menu.h"
#include "host/text_table.h"

class menu_dots : public menu {
public:
    menu_dots();

    // Turns the dolphin in slot 10 on, in its mode without depth test.
    HRESULT compose(gfx::Device* device, DWORD time_ms) override;

    // The entries, shared by every menu_dots.
    static text_table table;
};
