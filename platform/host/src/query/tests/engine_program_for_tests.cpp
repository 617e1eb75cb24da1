// Linked into the test programs that carry the kit's objects themselves: they are not the
// host's library, beside which the engine is looked for, so they name where the build made it.
#include "engine_process.h"

namespace {

const bool named = [] {
    host::query::set_engine_program_for_testing(TAVO_SCRIPT_ENGINE_BUILT);
    return true;
}();

}  // namespace
