#include <algorithm>
#include <mutex>
#include <vector>

#include "device_release_listeners.h"
#include "host/device_release.h"

namespace host {

namespace {

struct listener_list {
    std::mutex lock;
    std::vector<device_release_listener> listeners;
};

// Never destroyed: plug-ins remove their listeners while they are unloaded, which may be
// late in the process's exit.
listener_list& list() {
    static auto* l = new listener_list;
    return *l;
}

}  // namespace

void add_device_release_listener(device_release_listener listener) {
    if (!listener) return;
    listener_list& l = list();
    const std::scoped_lock hold(l.lock);
    if (std::find(l.listeners.begin(), l.listeners.end(), listener) == l.listeners.end()) l.listeners.push_back(listener);
}

void remove_device_release_listener(device_release_listener listener) {
    listener_list& l = list();
    const std::scoped_lock hold(l.lock);
    std::erase(l.listeners, listener);
}

namespace detail {

void tell_device_released(gfx::Device* device) {
    if (!device) return;
    std::vector<device_release_listener> listeners;
    {
        const std::scoped_lock hold(list().lock);
        listeners = list().listeners;
    }
    // Outside the lock: a listener lets go of device objects, and may add or remove itself.
    for (const device_release_listener listener : listeners) listener(device);
}

}  // namespace detail

}  // namespace host
