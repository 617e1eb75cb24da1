/*
 * Keeps the last program error per thread. ReportProgramError logs the message and stores it,
 * ClearProgramError empties it, and each thread reads only its own.
 */
#include "gfx/program_error.h"
#include "logging/log.h"

#include <utility>

namespace gfx {

namespace {
thread_local std::string lastProgramError;
}

const std::string& LastProgramError() { return lastProgramError; }

namespace detail {

void ClearProgramError() { lastProgramError.clear(); }

void ReportProgramError(std::string message) {
    logging::Error("gfx", message);
    lastProgramError = std::move(message);
}

}  // namespace detail
}  // namespace gfx
