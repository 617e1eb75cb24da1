/*
 * Keeps one tracker_state, made on first use; fail stores the reason that last_error returns.
 */
#include "tracker_state.h"

#include <utility>

namespace ar::detail {

tracker_state& state() {
    static tracker_state s;
    return s;
}

int fail(std::string reason) {
    state().error = std::move(reason);
    return -1;
}

}  // namespace ar::detail

const std::string& ar::last_error() { return detail::state().error; }
