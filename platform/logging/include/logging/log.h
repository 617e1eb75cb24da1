// The one way the programs and their libraries say things on the standard streams.
//
// Every line has a level and a speaker: the scene or layer it comes from ("dolphin",
// "media", "gfx"; none for the program itself). The program names itself and chooses the
// levels shown (`--quiet`: errors and warnings; `--debug`: everything); a line reads
//     PROGRAM: SPEAKER: text          errors and warnings
//     PROGRAM: note: SPEAKER: text    information
//     PROGRAM: debug: SPEAKER: text   debugging
// A text whose words are fixed by what reads them (the texture library's "[ERROR] " lines,
// the plug-ins' greetings on standard output) is written as given, on its own stream, and
// only its level is the logger's.
//
// This is a shared library: the player, the host library and the plug-ins of one process
// share one logger, so the program's choice reaches them all.
#pragma once

#include <cstdarg>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace logging {

enum class Level { error, warning, info, debug };

// Shows lines of `most` and the levels more severe (info unless the program chooses).
void Show(Level most);
bool Shows(Level level);

// The name each line starts with ("tavo" unless the program chooses: the host and its
// plug-ins speak for the player).
void SetProgram(std::string_view name);
std::string Program();

// One line on standard error, as above; `text` has no newline of its own.
void Write(Level level, std::string_view speaker, std::string_view text);
inline void Error(std::string_view speaker, std::string_view text) { Write(Level::error, speaker, text); }
inline void Warning(std::string_view speaker, std::string_view text) { Write(Level::warning, speaker, text); }
inline void Info(std::string_view speaker, std::string_view text) { Write(Level::info, speaker, text); }
inline void Debug(std::string_view speaker, std::string_view text) { Write(Level::debug, speaker, text); }

// printf's formatting, for the texts above.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);
std::string FormatList(const char* format, std::va_list args);

enum class Stream { out, err };
// `text` exactly as given (newlines included) on `stream`, when `level` is shown.
void Verbatim(Level level, Stream stream, std::string_view text);

// Where a long job writes its progress display (rewritten lines): standard error while
// information is shown, else a stream that drops what it is given.
std::ostream& Progress();

// While set, lines go to `sink` instead of the streams (tests).
using Sink = std::function<void(Stream stream, std::string_view text)>;
void SetSink(Sink sink);

}  // namespace logging
