// What the tables of command-line cases share, in the framework's tests and the programs':
// the command line a case's arguments make, the case as one trace line, and an expected
// result written as what differs from the defaults.
#pragma once

#include <string>
#include <vector>

namespace switch_cases {

// argv of `program` run with `args`.
inline std::vector<const char*> CommandLineOf(const char* program, const std::vector<const char*>& args) {
    std::vector<const char*> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// The arguments as typed, for SCOPED_TRACE.
inline std::string Shown(const std::vector<const char*>& args) {
    std::string shown;
    for (const char* a : args) shown += std::string(a) + " ";
    return shown;
}

// A T of defaults with `change` made to it.
template <class T>
T With(void (*change)(T&)) {
    T value;
    change(value);
    return value;
}

}  // namespace switch_cases
