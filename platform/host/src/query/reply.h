// How a load or query of the Prolog kit went, as the engine reports it to the host.
#pragma once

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

}  // namespace host::query
