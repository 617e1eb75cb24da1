/*
 * Holds the process-wide script_limits in one static behind a mutex; current_limits returns a
 * copy, so set_limits_for_testing changes only what is read after it.
 */
#include "script_limits.h"

#include <mutex>

namespace host::query {
namespace {

struct installed_limits {
    std::mutex lock;
    script_limits limits;
};

installed_limits& installed() {
    static installed_limits instance;
    return instance;
}

}  // namespace

script_limits current_limits() {
    const std::scoped_lock hold(installed().lock);
    return installed().limits;
}

void set_limits_for_testing(const script_limits& limits) {
    const std::scoped_lock hold(installed().lock);
    installed().limits = limits;
}

}  // namespace host::query
