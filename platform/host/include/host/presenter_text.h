// Text a presenter owns: the lines and captions of a presentation, read from a plain UTF-8
// file in the data root, "text/NAME.txt", over the presentation's built-in text.
//
// The file holds one setting a line; blank lines and lines starting with '#' are notes:
//
//     # The closing page: 1 the title, 6 the author, 8 the institution, 9 the city.
//     4.6 = Jane Doe
//     4.9 = "  Amsterdam"
//     authors = J. Doe and P. Smit
//
// "PAGE.LINE = text" sets a line of the presentation's text table (pages and lines count
// from 0 to 11); a caption's name sets that caption. The text runs to the end of the line
// without the spaces around it; in double quotes it is taken as it stands, spaces and all.
// An empty text blanks a line. Whatever the file does not set keeps its built-in text.
//
// A file is taken whole or not at all: a line that cannot be read (a malformed or
// repeated setting, a page or line outside 0 to 11, an unknown caption, text that is not
// UTF-8 or holds control characters) makes the presentation show its built-in text, and
// the reason is said with the file's name and the line's number.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "host/export.h"
#include "host/text_table.h"

namespace host {

// The captions a file may set; each presentation shows those it has.
//   display      the title the window shows
//   title, sub   the opening caption and the caption under it
//   authors      the authors' caption (a lecture shows its theme and affiliation with it)
//   theme, affiliation
inline constexpr const char* presenter_caption_names[] = {"display", "title", "sub", "authors", "theme", "affiliation"};

// The largest file and the longest text a setting may have.
inline constexpr std::size_t presenter_text_max_bytes = 64 * 1024;
inline constexpr std::size_t presenter_text_max_line = 240;

class TAVO_HOST_API presenter_text {
public:
    // Sets the table's cells this text sets; the cells then point into this object, which
    // must outlive the table's use.
    void apply(text_table& table) const;
    // The caption's text, or `fallback` when this text does not set it.
    const char* caption(std::string_view name, const char* fallback) const;

    bool empty() const { return cells_.empty() && captions_.empty(); }
    std::size_t settings() const { return cells_.size() + captions_.size(); }

    // What a parse found wrong: the line's number (1 for the first) and why; line 0 for the
    // file as a whole.
    struct fault {
        int line = 0;
        std::string why;
    };
    // The text of a file's bytes; on a fault the result is empty.
    static presenter_text parse(std::string_view bytes, fault* error);

private:
    std::map<std::pair<int, int>, std::string> cells_;
    std::map<std::string, std::string, std::less<>> captions_;
};

// The data root's text of presentation `name` ("vez": "text/vez.txt"), read once a process
// for each data root and kept for the process's lifetime, so two scenes of one
// presentation share it and a fault is said once. A missing file is a note; a bad one
// says why, naming the file; both give the empty text, so the built-in text is shown.
TAVO_HOST_API const presenter_text& presenter_text_of(std::string_view name);

// The data root path of presentation `name`'s file.
TAVO_HOST_API std::string presenter_text_path(std::string_view name);

}  // namespace host
