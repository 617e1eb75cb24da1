#include "select_media.h"

#include "host/video.h"
#include "lectures/demo_lecture.h"
#include "menu_settings.h"
#include "new_or_null.h"
#include "object_marker.h"
#include "stories/story_1.h"

text_table select_media::table = {};

select_media::select_media() {
    tavo_menu::set_up(*this, table, {.title = "I/O", .lines = 4, .selection = 2, .framed = false});

    // Slot 1 has no label: the demo lecture is there without being offered.
    _scenes[1] = tavo_menu::new_or_null<demo_lecture>();
    table[1][2] = "vision";
    // The marker object's first marker shows our first picture story.
    const object_marker::scene_maker first_story = []() -> dxscene* { return tavo_menu::new_or_null<story_1>(); };
    dxscene* const marker = tavo_menu::new_or_null<object_marker>(first_story);
    _scenes[2] = tavo_menu::new_or_null<video>(marker);
    _skip[10] = 1;
}

select_media::HRESULT select_media::compose(gfx::Device*, DWORD) { return 0; }
