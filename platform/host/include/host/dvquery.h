// Queries to a scripting kit. "kit=pl" is the logic-programming kit (SWI-Prolog).
//
// A query never ends the host: a script that does not load or a goal that raises an error
// gives null answers and one diagnostic line ("dvquery: ...") on standard error. Answer texts
// stay valid as long as the query object lives (callers keep the pointers).
//
// Goals are written "X:goal", X the variable whose bindings are the answers; "_:goal" and a
// goal without a variable name in front are run only for their effect. Each script file gets
// a Prolog engine of its own, in a jailed process the host starts on first use, so scripts
// do not clobber each other's predicates, flags or facts; a query runs its goals, and loads
// its packages, in the module of the last script it loaded (the module `user`, in the engine
// shared by queries without a script, before that). Queries that load the same script share
// its module and engine. An engine that dies gives its goal a null answer and one line, and
// the next goal gets a fresh one. A query object is used by one thread at a time.
//
// A script that does not load is not kept in part: the query's goals then answer null
// without further lines until a script loads. A null argument (a null answer passed on)
// gives a null answer or -1 without a line. One goal yields at most answer_limit answers
// and may use a bounded amount of Prolog work; beyond that it is given up with a line.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "host/export.h"

class TAVO_HOST_API dvquery {
public:
    // `spec` names the kit as "kit=pl"; an unknown kit gives a query whose every answer is null.
    explicit dvquery(const char* spec);
    ~dvquery();
    dvquery(const dvquery&) = delete;
    dvquery& operator=(const dvquery&) = delete;

    // Loads a script; "file:" prefixes and host paths ("/tavo/...", "\\tavo\\...") go
    // through the host's path mapping. 0 on success, -1 on failure.
    int source(const char* path);
    // Runs "X:goal" and keeps every binding of X, as text, for result(); 0 when the goal ran
    // (with or without answers), -1 when it could not (its answers are then none).
    int eval(const char* goal);
    // The next answer of the last eval, null when there are no more; result(n) skips n
    // answers first (n < 0 gives null and skips nothing).
    const char* result(int index);
    // Runs "X:goal" and returns the first binding of X as text; null without an answer.
    const char* strvalue(const char* goal);
    // Loads a package of the kit: a library name ("lists", "clp/clpfd") or a file named by
    // a path ("file:...", "/...", "\\...", a drive letter) that the host's mapping resolves;
    // 0 on success.
    int load(const char* name);
    // Runs a goal for its effect; 0 when it succeeded.
    int evaluate(const char* goal);

    // The host's path mapping for scripts and packages: it receives the path as the caller
    // wrote it (with any "file:" prefix) and returns a file system path. The host installs it
    // at start-up; an empty function restores the default, which strips "file:" and keeps
    // the rest as it stands. It is applied to every path, so it must leave a path it has
    // already mapped unchanged.
    using path_resolver = std::function<std::string(const std::string&)>;
    static void set_path_resolver(path_resolver resolver);

    // Most answers one eval keeps.
    static constexpr std::size_t answer_limit = 4096;

private:
    struct State;
    std::unique_ptr<State> state_;
};
