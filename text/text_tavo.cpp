#include "text_tavo.h"

#include "host/presenter_text.h"

namespace {

// Shown alone on page 1 and inside their sentences on page 2.
constexpr const char* key_words[5] = {"multimedia", "scenes", "live video", "scripts", "the audience"};

}  // namespace

text_tavo::text_tavo() {
    // Page 0: the opening statement, on every other line.
    table[0][0] = "Welcome to tavo,";
    table[0][2] = "a stage for presentations";
    table[0][4] = "that mix text, pictures, sound and live video";
    table[0][6] = "with three-dimensional scenes,";
    table[0][8] = "drawn in real time";
    table[0][10] = "and steered by the presenter.";

    // Pages 1 and 2: the key words, then the same words in their sentences.
    for (int i = 0; i < 5; ++i) table[1][2 * i + 1] = table[2][2 * i + 1] = key_words[i];
    table[2][0] = "Every talk is built from";
    table[2][2] = "pieces, arranged as";
    table[2][4] = "that hold pictures, text and";
    table[2][6] = "from a camera. Their order comes from";
    table[2][8] = "so that one talk can adapt to";
    table[2][10] = "in front of it.";

    // Page 3: what is offered.
    table[3][0] = "What tavo offers:";
    table[3][3] = "menus that lead from topic to topic,";
    table[3][4] = "timed lectures with captions and slides,";
    table[3][7] = "picture stories and 3D text logos,";
    table[3][8] = "water, dolphins and other live effects,";
    table[3][11] = "and text pages that turn by themselves.";

    // Page 4: title and contact; the addresses are the deployer's to fill in.
    table[4][1] = "tavo - multimedia presentations";
    table[4][6] = "Contact";
    table[4][8] = "presenter@example.org";
    table[4][9] = "www.example.org/tavo";

    // The presenter's own lines, where the data root has them.
    host::presenter_text_of("tavo").apply(table);
}
