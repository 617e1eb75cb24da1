#include "diagnostic.h"

#include <string>

#include "logging/log.h"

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
    // The kit's own words; one write per line, so lines from several threads do not interleave.
    logging::Verbatim(logging::Level::warning, logging::Stream::err, "dvquery: " + one_line(text) + "\n");
}

}  // namespace host::query
