// `#include "name.glsl"` in program files, resolved by the device before the compiler sees
// the text, so programs can share functions without copies. GLSL has no include of its
// own; its `#line line source` directive keeps every line's number and file apart, and
// NameSources turns the compiler's source numbers back into file names.
//
// A data root is untrusted: only a plain file name is taken, read from the including file's
// own folder (no path, no "..") under the same checks as the program file, and a file that
// includes itself, however deeply, is refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gfx::detail {

struct ExpandedProgram {
    std::string text;                // with each include in place, framed by #line directives
    std::vector<std::string> files;  // by the compiler's source number: 0 the program's own file
    std::string error;               // "PATH line N: why", when an include could not be read
    bool ok() const { return error.empty(); }
};

// `text`, read from `path`, with its includes in place; the program and everything it
// includes may hold at most `max_bytes` together.
ExpandedProgram ExpandIncludes(std::string text, const std::string& path, std::size_t max_bytes);

// A compiler log whose lines begin "N:LINE(COLUMN)" (source number N), with each such N
// that names one of `files` replaced by the file's path.
std::string NameSources(std::string_view log, const std::vector<std::string>& files);

}  // namespace gfx::detail
