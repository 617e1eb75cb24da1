/*
 * Makes the children the lectures share: the four story scenes for slots 0 to 3, the banner flag
 * and the 3D text logos. Each maker sets scale, position or turn only when `new_or_null` returned
 * an object, so a child that could not be made is returned as null.
 */
#include "lectures/lecture_parts.h"

#include "blocks/text_logo.h"
#include "new_or_null.h"
#include "object_flag.h"
#include "stories/opening_story.h"
#include "stories/story_1.h"
#include "stories/story_2.h"
#include "stories/story_3.h"

namespace tavo_menu {

void fill_story_slots(dxscene& lecture, third_story third) {
    lecture._scenes[0] = new_or_null<opening_story>();
    lecture._scenes[1] = new_or_null<story_1>();
    lecture._scenes[2] = new_or_null<story_2>();
    // `story_1_again` builds a second, separate story_1 for slot 3; it is not the instance in slot
    // 1.
    if (third == third_story::story_3)
        lecture._scenes[3] = new_or_null<story_3>();
    else
        lecture._scenes[3] = new_or_null<story_1>();
}

object_flag* banner_flag() {
    object_flag* const flag = new_or_null<object_flag>();
    if (flag) {
        flag->scale(2.3f, 0.9f, 0.5f);
        flag->translation(0.0f, -16.2f, 10.0f);
    }
    return flag;
}

text_logo* logo(const char* word, float scale, gfx::Vec3 at, float y_turn) {
    text_logo* const made = new_or_null<text_logo>(word);
    if (made) {
        made->scale(scale);
        made->translation(at.x, at.y, at.z);
        // A zero turn skips the rotation call, so the logo keeps the orientation it was made with.
        if (y_turn != 0.0f) made->rotation(0.0f, 1.0f, 0.0f, y_turn);
    }
    return made;
}

}  // namespace tavo_menu
