// Turns the script and package paths that queries name into file system paths, through the
// mapping the host installs with dvquery::set_path_resolver.
#pragma once

#include <string>

namespace host::query {

std::string resolve_path(const std::string& path);

}  // namespace host::query
