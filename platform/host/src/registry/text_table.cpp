/*
 * Empties every line of a text table, and counts the non-null lines of one page, giving 0 for a
 * page outside 0 to 11.
 */
#include "host/text_table.h"

void clear_table(text_table& table) {
    for (auto& page : table)
        for (auto& line : page) line = nullptr;
}

int lines_on_page(const text_table& table, int page) {
    if (page < 0 || page >= 12) return 0;
    int n = 0;
    for (const char* line : table[page])
        if (line) ++n;
    return n;
}
