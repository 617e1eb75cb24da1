#include "text_web3d.h"

#include "host/presenter_text.h"

namespace {

// Shown alone on page 1 and inside their sentences on page 2.
constexpr const char* key_words[5] = {"models", "browser", "links", "streaming", "standards"};

}  // namespace

text_web3d::text_web3d() {
    // Page 0: the opening statement, on every other line.
    table[0][1] = "Three-dimensional scenes";
    table[0][3] = "no longer need special machines:";
    table[0][5] = "they open in a web browser,";
    table[0][7] = "travel as small files,";
    table[0][9] = "and can be explored by anyone";
    table[0][11] = "who follows a link.";

    // Pages 1 and 2: the key words, then the same words in their sentences.
    for (int i = 0; i < 5; ++i) table[1][2 * i + 1] = table[2][2 * i + 1] = key_words[i];
    table[2][0] = "Web 3D describes";
    table[2][2] = "as text or compact data that the";
    table[2][4] = "draws on the graphics card. Scenes hold";
    table[2][6] = "to other scenes and pages; large worlds load by";
    table[2][8] = "piece by piece, and open";
    table[2][10] = "keep them readable for years.";

    // Page 3: the aim of the presentation.
    table[3][0] = "The aim of this presentation:";
    table[3][3] = "to show how a 3D scene reaches a browser,";
    table[3][4] = "what it costs in size and loading time,";
    table[3][7] = "how visitors move and click inside it,";
    table[3][8] = "and which tools build such scenes,";
    table[3][11] = "so that you can put your own work on the web.";

    // Page 4: title, then author, institution and city, the deployer's to fill in.
    table[4][1] = "3D on the Web";
    table[4][6] = "[Author name]";
    table[4][8] = "[Institution]";
    table[4][9] = "[City]";

    // Page 5: the web address alone, shown between the other pages.
    table[5][11] = "www.example.org/tavo/web3d";

    // The presenter's own lines, where the data root has them.
    host::presenter_text_of("web3d").apply(table);
}
