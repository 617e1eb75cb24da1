// The one way a data file is opened for reading. A data root is untrusted content: a path in
// it may name a FIFO (which would block the reader until someone writes), a device, a folder,
// a link loop, or a file far larger than any of its kind. Only a plain file is read, opened
// without blocking and without following a terminal's control; one larger than the cap of
// its kind is refused unread; and the reason is said as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace files {

struct read_result {
    std::string bytes;     // the whole file, when why is empty
    std::string why;       // "is a directory", "is a FIFO, not a file", "permission denied", ...
    bool missing = false;  // nothing at that path (why is "no such file")
    bool ok() const { return why.empty(); }
};

// Reads the plain file at `path`, of at most `max_bytes`; `kind` names what it is for the
// size refusal ("larger than the 64 MiB a mesh file may be").
read_result read_data_file(const std::string& path, std::size_t max_bytes, std::string_view kind);

// Why `path` cannot be opened as a plain file, or empty when it can; without reading it.
// The same words as read_data_file.
std::string why_not_a_data_file(const std::string& path, std::size_t max_bytes, std::string_view kind);

// Bytes from a file as they may stand in a message: printable ASCII kept, anything else as
// \xNN, at most `most` bytes shown and "..." after a cut.
std::string escaped(std::string_view bytes, std::size_t most = 60);

}  // namespace files
