#include "load_menu.h"

#include <cstdio>

#include "host/background.h"
#include "host/dxscene.h"
#include "dolphin.h"
#include "menu_dots.h"
#include "menu_media.h"
#include "menu_present.h"
#include "menu_tavo.h"
#include "new_or_null.h"
#include "object_flag.h"
#include "logging/log.h"

// The flag comes first: "menu/dots" looks it up while it is built. Each prototype builds
// its whole tree in its constructor, before it is declared.
extern "C" int load_menu() {
    using tavo_menu::new_or_null;

    dvscene::declare("tavo/flag", new_or_null<object_flag>(), 0);

    dxscene* const dolphin = new_or_null<::dolphin>();
    if (dolphin) dolphin->_mode = 1;
    dvscene::declare("object/dolphin", dolphin, 0);

    dvscene::declare("background", new_or_null<background>(nullptr), 0);
    dvscene::declare("menu/media", new_or_null<menu_media>(), 0);
    dvscene::declare("menu/present", new_or_null<menu_present>(), 0);
    dvscene::declare("menu/dots", new_or_null<menu_dots>(), 0);
    dvscene::declare("menu/tavo", new_or_null<menu_tavo>(), 0);

logging::Verbatim(logging::Level::info, logging::Stream::out, "Loading (tavo) menu \n");
    return 1;
}
