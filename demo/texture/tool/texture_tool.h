// plink-texture: prepares pictures for the demo from the command line, with the same
// library the demo reads them with.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

// Exit codes.
inline constexpr int kToolOk = 0;
inline constexpr int kToolFailed = 1;  // a file could not be read or written
inline constexpr int kToolUsage = 2;   // bad arguments; the usage text went to `err`

// Runs one command; `args` are the arguments after the program name.
int RunTextureTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
