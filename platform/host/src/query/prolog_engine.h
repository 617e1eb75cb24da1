// The "kit=pl" queries' SWI-Prolog, each script in a jailed process of its own.
//
// Scripts are NOT trusted content: a data root may come from anywhere, so a script is
// treated as hostile and may only do what a presentation needs (compute answers, keep facts
// of its own). Two lines of defence stand between a script and the machine:
//
//   1. The kit (engine/prolog_kit.pl) loads every script with SWI-Prolog's library(sandbox)
//      and checks of its own: every directive, clause body and query is checked before it
//      runs, so shell, files, halting, flags, foreign code, other modules' state, attribute
//      hooks, messages that format goals and the like are refused with one line naming the
//      goal and the file; and every load and query runs within script_limits.
//   2. The engine runs in a process of its own (engine/main.cpp, tavo-script-engine), one
//      per script file, which the kernel holds (engine/jail.h): a seccomp filter, Landlock
//      where the kernel offers it, and resource limits; the host's watchdog ends it when a
//      load or query overruns its wall clock. A script that gets past the first line still
//      cannot run a program, write a file or open a socket.
//
// The host reads script and package files itself (script_file.h) and hands the engine their
// text. An engine is started on the first call for its script and started again, with the
// script's loads replayed, on the call after it died; a death gives the call an error whose
// reason names the script and why. Calls from several threads are fine; each engine works
// on one at a time.
#pragma once

#include "reply.h"

#include <cstddef>
#include <string>

namespace host::query::prolog {

// The module a query works in before it has loaded a script.
inline constexpr const char* start_module = "user";

// Whether the engine's program and Prolog's home are there; false is said once, on stderr.
bool available();

// Each of these needs available(); without the engine they reply with outcome::error.
// Loads a script, all or nothing, into a module (and an engine) of its own; texts holds that
// module's name. Loading it again starts it afresh in the same engine.
reply load_script(const std::string& path);
// Loads a package file into `module`, all or nothing.
reply load_package(const std::string& module, const std::string& path);
// Loads library(name) and imports it into `module`.
reply load_library(const std::string& module, const std::string& name);
// Collects the bindings of V, as text, of the first `most` solutions of a query "V:goal"
// run in `module`; the goal is not asked for more.
reply answers(const std::string& module, const std::string& query, std::size_t most);
// Runs the goal of "V:goal" or "goal" once in `module`, for its effect.
reply run(const std::string& module, const std::string& query);

}  // namespace host::query::prolog
