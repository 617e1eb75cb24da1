// The poem the poem presentation shows, page by page, in the layout of the presentations'
// text tables: page 0 six lines with a blank line between them, page 1 five key phrases,
// page 2 the verse that weaves those phrases in (its odd lines are page 1's), page 3 six
// lines in pairs, page 4 the title and the credits.
#pragma once

#include "host/text_table.h"

namespace tavo_menu {

// The title line of the credits page.
inline constexpr const char* poem_title = "    Anabar VR 2004";

// Writes the poem into `table`, leaving every other cell as it is.
void write_poem(text_table& table);

}  // namespace tavo_menu
