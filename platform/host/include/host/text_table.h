// A table of text lines: 12 pages (rows) of 12 lines (columns). A null cell is a blank line.
// A text scene shows the page given by its `_mode`.
#pragma once

#include "host/export.h"

using text_table = const char* [12][12];

// Puts null in every cell.
TAVO_HOST_API void clear_table(text_table& table);
// Lines of a page that are not null.
TAVO_HOST_API int lines_on_page(const text_table& table, int page);
