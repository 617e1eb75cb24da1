// Reading a script or package file for the kit, without trusting what the path names: only
// a regular file of at most max_script_bytes is read, so a FIFO, a device such as
// /dev/zero, a directory or a huge file is refused at once instead of blocking or filling
// memory.
#pragma once

#include "script_limits.h"

#include <cstddef>
#include <string>

namespace host::query {

struct script_text {
    std::string text;     // the file's bytes, when refused is empty
    std::string refused;  // why the file was not read, e.g. "not a regular file (a FIFO)"
};

script_text read_script_file(const std::string& path, std::size_t most = max_script_bytes);

}  // namespace host::query
