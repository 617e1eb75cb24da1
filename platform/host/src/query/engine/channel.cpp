#include "channel.h"

#include <mutex>

namespace host::query::engine {
namespace {

// The kit's watchdog thread may speak while the main thread does.
std::mutex& sending() {
    static std::mutex lock;
    return lock;
}

}  // namespace

bool send(wire::writer& frame) {
    const std::scoped_lock hold(sending());
    return wire::write_all(host_socket, frame.frame(), false);
}

void say(std::string_view line) {
    wire::writer frame(wire::kind::say);
    frame.text(line);
    send(frame);
}

void print(std::string_view bytes) {
    wire::writer frame(wire::kind::output);
    frame.text(bytes);
    send(frame);
}

}  // namespace host::query::engine
