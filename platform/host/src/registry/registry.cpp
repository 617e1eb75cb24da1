// The registry of scene prototypes: one per process, because the host library is one
// shared object that every plug-in links.
#include <map>
#include <string>

#include "host/dvscene.h"
#include "registry_internal.h"

namespace {

std::map<std::string, dxscene*, std::less<>>& registry() {
    // Never destroyed: scenes are looked up until the very end of the process, also from
    // destructors of other static objects.
    static auto& names = *new std::map<std::string, dxscene*, std::less<>>;
    return names;
}

}  // namespace

void dvscene::declare(const char* name, dxscene* scene, int /*flags*/) {
    if (!name) return;
    registry()[name] = scene;
}

dxscene* dvscene::lookup(const char* name) {
    if (!name) return nullptr;
    const auto& names = registry();
    const auto it = names.find(std::string_view(name));
    return it == names.end() ? nullptr : it->second;
}

void dvscene::for_each_declared(const std::function<void(const std::string&, dxscene*)>& visit) {
    for (const auto& [name, scene] : registry()) visit(name, scene);
}

void host::detail::forget_declared() { registry().clear(); }
