/*
 * Holds the words of the two lectures the option lecture knows, "tavo" and "vez", in a fixed
 * constant table, and looks one up by exact, case-sensitive name. The lookup returns a pointer
 * into that table, so callers never own or free it.
 */
#include "lectures/option_words.h"

#include <cstring>

#include "lectures/lecture_lines.h"
#include "lectures/lecture_parts.h"

namespace tavo_menu {

namespace {

constexpr option_words known[] = {
    {
        .name = "tavo",
        .display = "Tavo 2004",
        .title = "   Tavo 2004 ",
        .sub = "webcams           video             images",
        .authors = nullptr,
        .slides = katrel_slide,
        .logo_3d = product_first_word,
        .logo_3ds = product_second_word,
        .logo_tavo = host_word,
        .slide_folder = nullptr,
        .captions_left_by = 0,
    },
    {
        .name = "vez",
        .display = "VEZ perspectives 2004",
        .title = "VEZ perspectives 2004 ",
        .sub = "Requirements, Applications, Technology",
        .authors = "A. de Vries, M. Jansen and P. Smit",
        .slides = katrel_slide,
        .logo_3d = "VEZ",
        .logo_3ds = "perspectives",
        .logo_tavo = "VEZ",
        .slide_folder = "d:\\tavo\\present\\vez",
        .captions_left_by = 100,
    },
};

}  // namespace

const option_words* find_option_words(const char* name) {
    // A null name returns null without reaching the table. A name that matches no entry, such as
    // "Vez", also returns null, which leaves the fallback to the caller.
    if (!name) return nullptr;
    for (const option_words& words : known)
        if (std::strcmp(words.name, name) == 0) return &words;
    return nullptr;
}

}  // namespace tavo_menu
