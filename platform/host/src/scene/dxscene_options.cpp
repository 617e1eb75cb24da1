// Option services of the scene node: scenes kept by name, option texts handed down the
// tree, and the host's paths.
#include <array>
#include <set>
#include <string>

#include "host/dxscene.h"
#include "host/loc.h"
#include "runtime.h"
#include "logging/log.h"

namespace {

// The `seen` set visits each scene once, so a child shared by two parents or a cycle is neither
// processed twice nor recursed into forever. A depth of 0 reaches this scene only, 1 adds its
// direct children, and a negative depth has no limit. The result counts the scenes reached; a null
// child counts 0.
int propagate_into(dxscene* scene, const char* options, int depth, std::set<dxscene*>& seen) {
    if (!scene || !seen.insert(scene).second) return 0;
    scene->process(options);
    scene->changed();
    int n = 1;
    if (depth != 0)
        for (dxscene* child : scene->_scenes) n += propagate_into(child, options, depth < 0 ? -1 : depth - 1, seen);
    return n;
}

}  // namespace

// A null `set` only reads; unlike poption, it never erases.
dxscene* dxscene::sc(const char* name, dxscene* set) {
    if (set) poption(name, set);
    return static_cast<dxscene*>(poption(name));
}

// The option's text is used as a name in the scene registry; an unset option goes to lookup as
// null, which returns nullptr.
dxscene* dxscene::scr(const char* name) const { return lookup(opt(name)); }

dxscene* dxscene::lst(const char* name, dxscene* set) {
    if (!name) return nullptr;
    if (set) listed_[name] = set;
    return lst(name);
}

dxscene* dxscene::lst(const char* name) const {
    if (!name) return nullptr;
    const auto it = listed_.find(std::string_view(name));
    return it == listed_.end() ? nullptr : it->second;
}

int dxscene::propagate(const char* options, int depth) {
    std::set<dxscene*> seen;
    return propagate_into(this, options, depth, seen);
}

void dxscene::changed() {}

// Sixteen strings per thread in rotation keep up to sixteen returned pointers valid at once; the
// seventeenth call reuses the first. A null or refused path gives an empty string, and a refused
// one also logs a warning.
const char* dxscene::loc(const char* path) {
    thread_local std::array<std::string, 16> ring;
    thread_local size_t next = 0;
    std::string& slot = ring[next++ % ring.size()];
    slot.clear();
    if (!path) return slot.c_str();
    if (const auto mapped = host::map_path(path))
        slot = *mapped;
    else
        logging::Warning("data root", logging::Format("refused the path \"%s\": it leads out of the data root", path));
    return slot.c_str();
}

const char* dxscene::_drive(const char* set) {
    auto& r = host::detail::rt();
    if (set) r.drive = set;
    return r.drive.c_str();
}
