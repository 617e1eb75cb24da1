#include "menu_dots.h"

#include "dolphin.h"
#include "host/dvquery.h"
#include "lectures/demo_lecture.h"
#include "new_or_null.h"

text_table menu_dots::table = {};

namespace {

constexpr const char* script_path = "file:/tavo/scripts/scene.pl";

// The scene the entry shows when no script chooses one.
constexpr const char* default_scene = "sim";

}  // namespace

menu_dots::menu_dots() {
    _three_d = 1;
    set_mode(1);
    clear(table);
    table[1][2] = "...";
    _table = &table;
    _lines = 5;
    _mode = 1;
    _title = "...";
    _menu_flag = 1;
    _selection = 2;
    _track = 0;

    if (!_query) _query = tavo_menu::new_or_null<dvquery>("kit=pl");

    // The script's answers are taken as they come: a goal without an answer leaves null
    // (a null title, no package, no scene).
    const char* scene_name = default_scene;
    if (_query) {
        _query->source(script_path);
        _query->eval("X:title(X)");
        _title = _query->result(0);
        // The package is loaded before the scene is chosen, as the choice may need it.
        _query->load(_query->strvalue("X:package(X)"));
        scene_name = _query->strvalue("X:scene(X)");
    }

    _scenes[1] = tavo_menu::new_or_null<demo_lecture>();
    _scenes[2] = lookup(scene_name);
    _scenes[3] = lookup("x");
    _scenes[4] = lookup("tavo/flag");
    // The dolphin waits, not drawn, until the first frame is composed.
    _scenes[10] = tavo_menu::new_or_null<dolphin>();
    _skip[10] = 1;
    _three_d = 1;
}

menu_dots::HRESULT menu_dots::compose(gfx::Device*, DWORD) {
    _skip[10] = 0;
    if (dxscene* dolphin = _scenes[10]) dolphin->_mode = 0;
    return 0;
}
