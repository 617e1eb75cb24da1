#include "gfx/program_error.h"

#include <cstdio>
#include <utility>

namespace gfx {

namespace {
thread_local std::string lastProgramError;
}

const std::string& LastProgramError() { return lastProgramError; }

namespace detail {

void ClearProgramError() { lastProgramError.clear(); }

void ReportProgramError(std::string message) {
    std::fprintf(stderr, "gfx: %s\n", message.c_str());
    lastProgramError = std::move(message);
}

}  // namespace detail
}  // namespace gfx
