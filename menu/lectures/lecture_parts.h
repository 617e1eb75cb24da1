// The children the lectures are built of, made as every lecture wants them. Each is made
// with `new` and may be null when it could not be made; a lecture keeps a null child as a
// missing one.
#pragma once

#include "gfx/math.h"
#include "host/dxscene.h"

class object_flag;
class text_logo;

namespace tavo_menu {

// The picture every demonstration lecture closes with.
inline constexpr const char* katrel_slide = "\\tavo\\media\\katrel.jpg";

// What plays in slot 3 during the third phase.
enum class third_story { story_3, story_1_again };

// Slots 0 to 3: the opening story, story 1, story 2, and the third phase's story.
void fill_story_slots(dxscene& lecture, third_story third);

// The flag stretched into a banner at the foot of the view, where the host's camera shows
// the depth of z = 10 (scaled 2.3 x 0.9 x 0.5, moved to (0, -16.2, 10)).
object_flag* banner_flag();

// A 3D text logo of `word`, scaled uniformly, placed at `at` and turned by `y_turn`
// radians about the y axis.
text_logo* logo(const char* word, float scale, gfx::Vec3 at, float y_turn = 0.0f);

}  // namespace tavo_menu
