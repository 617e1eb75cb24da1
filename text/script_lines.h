// The lines of the scripted text scene: one table and its line buffers for the whole
// library, shared by every scripted scene (building one refills them for all).
#pragma once

#include <cstddef>

#include "host/text_table.h"

namespace tavo_text {

// 12 pages of 12 lines.
inline constexpr int script_line_count = 144;
// Bytes of one line buffer: 511 characters and the terminating zero.
inline constexpr std::size_t script_line_size = 512;

// The shared table: cell i (page i / 12, line i % 12) points to line buffer i once a line
// is kept there, else it is null.
text_table& script_table();

// Empties the table (the buffers keep their bytes but nothing points to them).
void clear_script_lines();

// Keeps `text` as line `index` (0 .. script_line_count - 1); false, and nothing kept, for
// another index or a null text.
bool keep_script_line(int index, const char* text);

// Copies `text` into `buffer` of `size` bytes as one line: at most size - 1 bytes and a
// terminating zero, cut before a UTF-8 character that would not fit whole, with line
// breaks and tabs turned into blanks. Returns the bytes copied (without the zero).
std::size_t copy_line(char* buffer, std::size_t size, const char* text);

}  // namespace tavo_text
