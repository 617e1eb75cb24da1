// The SWI-Prolog engine inside a script engine's process, behind the kit's entry points.
//
// It runs on the process's main thread, started with an explicit home (so it finds its boot
// file whatever the process's environment), with its own signal handling (so a C stack that
// runs out on a deeply nested term is a Prolog error, not a crash), without terminal
// control, user or site init files and add-on packs. Every call catches Prolog's exceptions
// and reports them in the reply; nothing here raises or waits for a prompt. Reading
// user_input gives end of file.
//
// The kit (prolog_kit.pl) loads scripts with SWI-Prolog's library(sandbox), every
// directive, clause body and query checked by safe_goal/1 and the kit's own checks, and runs
// every load and query within its call_limits through a watchdog thread.
#pragma once

#include "../reply.h"
#include "../script_limits.h"

#include <cstddef>
#include <string>

namespace host::query::engine {

// Starts the engine and loads the kit; empty when it did, else why not.
std::string start_prolog(const std::string& home);

// Each needs start_prolog() to have succeeded. Texts and paths come from the host, which
// read the files; Prolog reads no script from the file system itself.
reply load_script(const call_limits& limits, const std::string& path, const std::string& text);
reply load_package(const call_limits& limits, const std::string& module, const std::string& path,
                   const std::string& text);
reply load_library(const call_limits& limits, const std::string& module, const std::string& name);
reply answers(const call_limits& limits, const std::string& module, const std::string& query, std::size_t most);
reply run(const call_limits& limits, const std::string& module, const std::string& query);

}  // namespace host::query::engine
