// The kit's one way to tell a person what went wrong: single lines on standard error.
#pragma once

#include <string>
#include <string_view>

namespace host::query {

// Writes "dvquery: " and the text as one line to standard error; line breaks and runs of
// blanks inside the text become single spaces, so a multi-line Prolog message stays one line.
void diagnose(std::string_view text);

// The same text as diagnose() would write, without the prefix and the line end.
std::string one_line(std::string_view text);

}  // namespace host::query
