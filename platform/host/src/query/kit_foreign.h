// The foreign predicates the kit's Prolog module (prolog_kit.pl) relies on, all in module
// dvquery_kit, where scripts cannot call them:
//
//   dvquery_say(+Text)            a diagnostic line, within the call's output budget
//   dvquery_read_file(+Path, -Text)  a script file's text, read by read_script_file, or
//                                 dvq_error(Why) when the file is refused
//   dvquery_open_output(-Stream)  a stream to standard output, within the output budget
//   dvquery_output_spent          true when the call ran out of its output budget
//   dvquery_alert(+ThreadId)      wakes the Prolog thread from a blocking system call
//                                 (sleep/1), so that a signal sent to it is seen at once
#pragma once

#include <cstdint>

namespace host::query {

// Registers the predicates above; before the kit module is loaded.
void register_kit_foreign();

// Starts a call of the kit on this thread: it may print this many bytes in all.
void begin_output_budget(std::int64_t bytes);

// Notes that the calling thread runs a Prolog engine, so dvquery_alert can reach it, and
// forgets it again.
void note_prolog_thread();
void forget_prolog_thread();

}  // namespace host::query
