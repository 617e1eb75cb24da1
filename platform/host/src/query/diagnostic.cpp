#include "diagnostic.h"

#include <cstdio>
#include <string>

namespace host::query {

std::string one_line(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    bool blank = false;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (space) {
            blank = true;
            continue;
        }
        if (blank && !line.empty()) line += ' ';
        blank = false;
        line += c;
    }
    return line;
}

void diagnose(std::string_view text) {
    // One write per line, so lines from several threads do not interleave.
    const std::string line = "dvquery: " + one_line(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace host::query
