// What the option lecture shows for each lecture name it knows: the title, the captions,
// the slides and the logos' words. They become options of the lecture ("display",
// "text(title)", "text(sub)", "text(authors)", "slides", "logo(3d)", "logo(3ds)",
// "logo(tavo)"), which the lecture reads back while it is built and drawn.
#pragma once

namespace tavo_menu {

struct option_words {
    const char* name;     // the value of "lecture"
    const char* display;  // the title line
    const char* title;    // the opening caption
    const char* sub;      // the caption under it
    const char* authors;  // null: no authors' caption
    const char* slides;   // a picture
    const char* logo_3d;
    const char* logo_3ds;
    const char* logo_tavo;
    // The slides are this folder's "img01.jpg" to "img08.jpg" instead of the picture.
    const char* slide_folder;
    // How far left of the host's text origin the captions start (pixels).
    int captions_left_by;
};

// The words of the lecture `name`; null for a name no lecture has.
const option_words* find_option_words(const char* name);

// The lecture an option text without a lecture name, or with an unknown one, shows.
inline constexpr const char* default_option_lecture = "vez";

// Captions of the "vez" lecture besides its options.
inline constexpr const char* vez_theme = "Intelligent Multimedia";
inline constexpr const char* vez_affiliation = "Example University";

}  // namespace tavo_menu
