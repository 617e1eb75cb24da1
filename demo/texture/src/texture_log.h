// The library's lines on the standard error stream: progress while reading and writing
// files, "[WARNING] " lines for damage a reader read past, and "[ERROR] " lines for the
// failures the readers and writers report.
#pragma once

#include <string_view>

// Writes the text as it is (the caller supplies any line break).
void LogProgress(std::string_view text);

// Writes "[WARNING] ", the message and a line break. A QuietErrorLog does not hold these
// back: no exception carries them for the caller to say instead.
void LogWarning(std::string_view message);

// Writes "[ERROR] " and the message (as the exception carries it), unless a QuietErrorLog
// is held (texture/error_log.h), and throws it as a CException.
[[noreturn]] void ThrowLogged(std::string_view message);
