// The foreign predicates the kit's Prolog module (prolog_kit.pl) relies on, all in module
// dvquery_kit, where scripts cannot call them:
//
//   dvquery_say(+Text)            a diagnostic line, within the call's output budget
//   dvquery_open_output(-Stream)  a stream to the host's standard output, within the budget
//   dvquery_output_spent          true when the call ran out of its output budget
//   dvquery_alert(+ThreadId)      wakes the Prolog thread from a blocking system call
//                                 (sleep/1), so that a signal sent to it is seen at once
//   dvquery_resident_bytes(-Bytes)  the engine's resident memory
#pragma once

#include <cstdint>

namespace host::query {

// Opens what dvquery_resident_bytes reads; before the jail closes the file system.
void open_memory_figure();

// Registers the predicates above; before the kit module is loaded.
void register_kit_foreign();

// Starts a call of the kit on this thread: it may print this many bytes in all.
void begin_output_budget(std::int64_t bytes);

// Notes that the calling thread runs a Prolog engine, so dvquery_alert can reach it, and
// forgets it again.
void note_prolog_thread();
void forget_prolog_thread();

}  // namespace host::query
