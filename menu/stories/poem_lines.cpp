#include "stories/poem_lines.h"

namespace tavo_menu {

namespace {

// The five phrases of page 1, which page 2 weaves into its verse.
constexpr const char* phrases[5] = {
    "a drop",
    "a ring",
    "a river",
    "a mirror",
    "a sky",
};

}  // namespace

void write_poem(text_table& table) {
    // The lines are short enough for the narrowest layout: from x = 170 at 640 pixels wide in
    // a 20-point font, and from x = 220 at 800 wide in 24 points.

    // Page 0: before the rain.
    table[0][0] = "Before the rain the town waits;";
    table[0][2] = "the roofs lean up toward the sky,";
    table[0][4] = "each window keeps a little light";
    table[0][6] = "as a cupped hand keeps water.";
    table[0][8] = "One drop on the glass, then more,";
    table[0][10] = "and the street speaks in circles.";

    // Page 1: the phrases alone.
    for (int k = 0; k < 5; ++k) table[1][2 * k + 1] = phrases[k];

    // Page 2: the phrases in their places.
    table[2][0] = "What falls at evening becomes";
    table[2][2] = "each drop on the pond becomes";
    table[2][4] = "the rings join hands and make";
    table[2][6] = "the river, still at dusk, is";
    table[2][8] = "and upside down in it there is";
    table[2][10] = "that falls again as rain tomorrow.";
    for (int k = 0; k < 5; ++k) table[2][2 * k + 1] = phrases[k];

    // Page 3: after the rain.
    table[3][0] = "Light is carried by the rain,";
    table[3][3] = "a small lamp in every drop,";
    table[3][4] = "a thousand lamps along the pane";
    table[3][7] = "that gather where the gutter ends.";
    table[3][8] = "When the rain is over, look down:";
    table[3][11] = "the puddles are still full of sky.";

    // Page 4: title and credits.
    table[4][1] = poem_title;
    table[4][3] = "words: for an evening in the rain";
    table[4][4] = "drops: simulated, never modelled";
    table[4][5] = "pictures: storm, horror and life";
    table[4][6] = "light: from the windows opposite";
    table[4][8] = "thanks to all who stood outside";
    table[4][9] = "and waited for the sky to clear";
}

}  // namespace tavo_menu
