// The bulb: the option lecture's own backdrop, a plain scene holding three of the host's
// procedural meshes: a small rippling ring and a twisted "tiger" ring beside each other (only
// one shown at a time) and a larger ring at its centre.
#pragma once

#include "host/dxscene.h"

namespace tavo_menu {

struct bulb_slots {
    static constexpr int centre = 2, ring = 4, knot = 5;
    static constexpr int count = 6;
};

// A new bulb, in its resting place; null when it could not be made.
dxscene* make_bulb();

// Puts the bulb back as it was made: ring and centre shown, knot hidden, moved by
// (1, -2, 0) and scaled 0.4.
void rest_bulb(dxscene& bulb);

}  // namespace tavo_menu
