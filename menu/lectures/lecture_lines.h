// What the lectures say: their text pages, the words of their logos and their captions.
//
// The pages follow the layout every presentation table of the plug-in keeps: page 0 an
// opening sentence on every other line (0, 2, ..., 10), page 1 five key phrases on the odd
// lines, page 2 the sentences those phrases belong to (its odd lines are page 1's, so the
// phrases stay where they were), page 3 an offer or an assignment on lines 0, 3, 4, 7, 8
// and 11, page 4 the title on line 1 and three credit lines on 6, 8 and 9.
#pragma once

#include "host/text_table.h"

namespace tavo_menu {

// The product the demonstration lectures advertise, in two words: the logos spell it out
// one word each, and the visual lecture shows a variant of the first.
inline constexpr const char* product_first_word = "Virtual";
inline constexpr const char* product_second_word = "Stage";
inline constexpr const char* visual_first_word = "Visual";
inline constexpr const char* host_word = "Tavo";

// The demonstration lecture's pages (shared by the demo and the visual lecture), made once,
// with the presenter's own lines from the data root's "text/demo.txt".
const text_table& demo_lines();
// The multimedia course's introduction, made once, with "text/course.txt" over it.
const text_table& course_lines();

}  // namespace tavo_menu
