// The bounds every script of the Prolog kit runs within. Scripts come with a data root and
// are not trusted (see prolog_engine.h): these are set by the host, and nothing a script can
// call changes them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host::query {

// The largest script or package file the kit reads; anything larger is refused unread.
inline constexpr std::size_t max_script_bytes = std::size_t{4} << 20;

// Each Prolog engine's stacks (local, global and trail together). Fixed when the engine
// starts; scripts may not change the flag.
inline constexpr std::size_t stack_limit_bytes = std::size_t{256} << 20;

struct script_limits {
    // Wall clock for loading a script or package, directives included.
    std::int64_t load_milliseconds = 5'000;
    // Wall clock for one query (eval, strvalue, evaluate).
    std::int64_t query_milliseconds = 2'000;
    // A goal that needs more inferences than this (about a fifth of a second of Prolog
    // work) is given up; loading gets five times as many.
    std::int64_t inferences = 10'000'000;
    std::int64_t load_inferences = 50'000'000;
    // How much the process's memory outside the Prolog stacks (atoms, clauses, buffers) may
    // grow during one load or query, after the unused atoms are collected.
    std::int64_t memory_growth_bytes = std::int64_t{64} << 20;
    // What one load or query may print in all (its output and its warning lines).
    std::int64_t output_bytes = std::int64_t{64} << 10;
    // The longest answer text handed to the host, in characters; longer ones are cut.
    std::int64_t answer_characters = std::int64_t{64} << 10;
    // The address space of a script engine's process (the kernel's limit): a builtin that
    // piles up memory in one call, out of the watchdog's reach, fails there.
    std::int64_t address_space_bytes = std::int64_t{1} << 30;
};

// What one load or query works within, as the host hands it to the engine.
struct call_limits {
    std::int64_t milliseconds = 0;
    std::int64_t inferences = 0;
    std::int64_t memory_growth_bytes = 0;
    std::int64_t answer_characters = 0;
    std::int64_t output_bytes = 0;
};

inline call_limits load_limits(const script_limits& limits) {
    return {limits.load_milliseconds, limits.load_inferences, limits.memory_growth_bytes,
            limits.answer_characters, limits.output_bytes};
}

inline call_limits query_limits(const script_limits& limits) {
    return {limits.query_milliseconds, limits.inferences, limits.memory_growth_bytes,
            limits.answer_characters, limits.output_bytes};
}

// The limits in force: the defaults above, unless a test lowered them.
script_limits current_limits();

// For tests only: makes every later load and query use these limits.
void set_limits_for_testing(const script_limits& limits);

}  // namespace host::query
