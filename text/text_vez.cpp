#include "text_vez.h"

#include "host/presenter_text.h"

namespace {

// Shown alone on page 1 and inside their sentences on page 2.
constexpr const char* key_words[5] = {"space", "presence", "interaction", "real time", "shared worlds"};

}  // namespace

text_vez::text_vez() {
    // Page 0: the opening statement, on every other line.
    table[0][1] = "Virtual environments";
    table[0][3] = "let people step inside";
    table[0][5] = "places that do not exist yet,";
    table[0][7] = "places too far away to visit,";
    table[0][9] = "and ideas that are hard to draw on paper.";
    table[0][11] = "This talk shows how they are made.";

    // Pages 1 and 2: the key words, then the same words in their sentences.
    for (int i = 0; i < 5; ++i) table[1][2 * i + 1] = table[2][2 * i + 1] = key_words[i];
    table[2][0] = "A virtual environment is a";
    table[2][2] = "made of geometry, light and sound.";
    table[2][4] = "is the feeling of being there; it grows with";
    table[2][6] = "that answers every movement in";
    table[2][8] = "and becomes social in";
    table[2][10] = "where many visitors meet.";

    // Page 3: the aim of the presentation.
    table[3][0] = "The aim of this presentation:";
    table[3][3] = "to show what a virtual environment is made of,";
    table[3][4] = "how it is drawn fast enough to feel alive,";
    table[3][7] = "where it already helps in teaching and design,";
    table[3][8] = "and what still limits it today,";
    table[3][11] = "so that you can judge where it fits your work.";

    // Page 4: title, then author, institution and city, the deployer's to fill in.
    table[4][1] = "Virtual Environments";
    table[4][6] = "[Author name]";
    table[4][8] = "[Institution]";
    table[4][9] = "[City]";

    // Page 5: the web address alone, shown between the other pages.
    table[5][11] = "www.example.org/tavo/vez";

    // The presenter's own lines, where the data root has them.
    host::presenter_text_of("vez").apply(table);
}
