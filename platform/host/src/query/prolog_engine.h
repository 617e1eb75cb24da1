// The process's one SWI-Prolog engine, behind the "kit=pl" queries.
//
// The engine starts on the first query that needs it, from the thread that makes that query:
// in the host that is the rendering thread, where scenes build their queries. It is started
// with an explicit home (so it finds its boot file inside any host process), without signal
// handlers, terminal control, user or site init files and add-on packs, and the C locale is
// given back as it was, so that it changes nothing in the process around it. A call from a
// thread other than the starting one gets that thread its own Prolog engine for as long as
// the thread lives. All queries share one database; each script has a module of its own in
// it, named by the script's absolute path (see prolog_kit.pl).
//
// Every call catches Prolog's exceptions and reports them in the reply; nothing here ever
// raises, ends the process, or waits for a prompt. Reading user_input gives end of file.
//
// Scripts are NOT trusted content: a data root may come from anywhere, so a script is treated
// as hostile and may only do what a presentation needs (compute answers, keep facts of its
// own). The kit (prolog_kit.pl) loads it sandboxed with SWI-Prolog's library(sandbox), every
// directive, clause body and query checked by safe_goal/1, so shell, files, halting, flags,
// foreign code, other modules' state and the like are refused with one line naming the goal
// and the file; and it runs every load and query within script_limits (wall clock through a
// watchdog thread, inferences, memory growth, printed output, answer size) and a stack limit
// fixed here. Script files are read only when regular and small (script_file.h).
#pragma once

#include "script_limits.h"

#include <cstddef>
#include <string>
#include <vector>

namespace host::query {

enum class outcome {
    ok,      // done
    failed,  // run(): the goal failed
    error,   // the work raised or could not be done; reason says why
};

struct reply {
    outcome result = outcome::error;
    std::vector<std::string> texts;  // answers(): the answer texts, in order
    std::string reason;              // for outcome::error: why, as Prolog puts it
};

namespace prolog {

// The module a query works in before it has loaded a script.
inline constexpr const char* start_module = "user";

// Starts the engine on the first call; false when it cannot start (said once, on stderr).
bool available();

// Each of these needs available(); without the engine they reply with outcome::error.
// Loads a script, all or nothing, into a module of its own; texts holds that module's name.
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

}  // namespace prolog

}  // namespace host::query
