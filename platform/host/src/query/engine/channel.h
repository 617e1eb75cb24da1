// The engine's one line to the host: the socket it was started with. Diagnostic lines and
// what scripts print go to the host as frames while a request is worked on (the engine has
// no standard error of its own), then the reply.
#pragma once

#include "../wire.h"

#include <string_view>

namespace host::query::engine {

// The descriptor the host hands the engine its end of the socket on.
inline constexpr int host_socket = 3;

// Sends one frame to the host; false when the host is gone.
bool send(wire::writer& frame);

// A diagnostic line for the host's standard error.
void say(std::string_view line);

// Bytes a script printed, for the host's standard output.
void print(std::string_view bytes);

}  // namespace host::query::engine
