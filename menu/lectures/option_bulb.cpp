/*
 * Builds the option lecture's bulb: a plain scene of six slots, three of them holding satelite
 * meshes. `rest_bulb` finishes the construction and is also what a restart calls, so a new bulb
 * and a restarted one end in the same state.
 */
#include "lectures/option_bulb.h"

#include "host/satelite.h"
#include "new_or_null.h"
#include "stories/story_parts.h"

namespace tavo_menu {

dxscene* make_bulb() {
    dxscene* const bulb = new_or_null<dxscene>();
    if (!bulb) return nullptr;
    bulb->_count = bulb_slots::count;
    // The ring and the knot get the same scale (0.1) and the same place (2, 0.8, 2). The resting
    // state shows only one of them.
    bulb->_scenes[bulb_slots::ring] =
        moved(scaled(new_or_null<satelite>("mesh=circle factor=0.2 distort=1"), 0.1f), 2, 0.8f, 2);
    bulb->_scenes[bulb_slots::knot] = moved(
        scaled(new_or_null<satelite>("distort=1 mesh=tiger scale=0.8 distance=2.0 factor=0.2"), 0.1f), 2, 0.8f, 2);
    // The centre is made without options and gets its mesh through `propagate` instead.
    satelite* const centre = new_or_null<satelite>(nullptr);
    if (centre) centre->propagate("mesh=circle distort=1", -1);
    bulb->_scenes[bulb_slots::centre] = centre;
    rest_bulb(*bulb);
    return bulb;
}

void rest_bulb(dxscene& bulb) {
    show_slot(bulb, bulb_slots::ring, true);
    show_slot(bulb, bulb_slots::knot, false);
    show_slot(bulb, bulb_slots::centre, true);
    bulb.translation(1, -2, 0);
    bulb.scale(0.4f);
}

}  // namespace tavo_menu
