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
    // Page 0: before the rain.
    table[0][0] = "Before the rain the town holds its breath;";
    table[0][2] = "the roofs lean up to listen for the sky,";
    table[0][4] = "and every window keeps a little light";
    table[0][6] = "the way a cupped hand keeps a little water.";
    table[0][8] = "Then one drop on the glass, then a hundred,";
    table[0][10] = "and the street begins to speak in circles.";

    // Page 1: the phrases alone.
    for (int k = 0; k < 5; ++k) table[1][2 * k + 1] = phrases[k];

    // Page 2: the phrases in their places.
    table[2][0] = "Whatever falls from the evening becomes";
    table[2][2] = "and every drop that finds the pond becomes";
    table[2][4] = "the rings hold hands and, slowly, make";
    table[2][6] = "the river, stilled at dusk, turns into";
    table[2][8] = "and in the mirror, upside down, there is";
    table[2][10] = "that will come down again as rain tomorrow.";
    for (int k = 0; k < 5; ++k) table[2][2 * k + 1] = phrases[k];

    // Page 3: after the rain.
    table[3][0] = "Light does not fall with the rain; it is carried,";
    table[3][3] = "a small lamp lit inside every drop,";
    table[3][4] = "a thousand lamps that run along the pane";
    table[3][7] = "and gather where the gutter meets the stone.";
    table[3][8] = "When the rain is over, look down:";
    table[3][11] = "the puddles are still full of sky.";

    // Page 4: title and credits.
    table[4][1] = poem_title;
    table[4][3] = "words: written for the evening, in the rain";
    table[4][4] = "drops: simulated, never modelled";
    table[4][5] = "pictures: storm, horror and life";
    table[4][6] = "light: borrowed from the windows opposite";
    table[4][8] = "thanks to everyone who stood outside with us";
    table[4][9] = "and waited for the sky to clear";
}

}  // namespace tavo_menu
