// Why the last program build on this thread failed, in the words of the backend that
// refused it (for GLSL, the compiler's log), so a caller can show more than a result code.
// Every CreateProgramFromFile starts by clearing it: it is empty after a build that
// succeeded. Backends also print it on stderr.
#pragma once

#include <cstddef>
#include <string>

namespace gfx {

// The largest program file a device reads; a larger one is refused unread.
inline constexpr std::size_t kMaxProgramFileBytes = std::size_t{4} << 20;

const std::string& LastProgramError();

namespace detail {
void ClearProgramError();
// Keeps `message` as the last error and prints it on stderr as "gfx: <message>".
void ReportProgramError(std::string message);
}  // namespace detail

}  // namespace gfx
