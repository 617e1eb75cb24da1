#include "host_interposers.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <new>

#include "host/dxscene.h"

namespace {

bool scene_fails = false;
bool queries_fail = false;

// The host library's own definition of a symbol this program also defines.
template <class Function>
Function host_function(const char* symbol) {
    void* found = dlsym(RTLD_NEXT, symbol);
    if (!found) ADD_FAILURE() << "the host library has no " << symbol << ": " << dlerror();
    return reinterpret_cast<Function>(found);
}

}  // namespace

namespace menu_test {

std::vector<declaration>& declarations() {
    static std::vector<declaration> noted;
    return noted;
}

void fail_next_scene() { scene_fails = true; }

no_queries::no_queries() { queries_fail = true; }
no_queries::~no_queries() { queries_fail = false; }

}  // namespace menu_test

void dvscene::declare(const char* name, dxscene* scene, int flags) {
    menu_test::declarations().push_back({name ? name : "", scene, flags});
    using declare_function = void (*)(const char*, dxscene*, int);
    static const auto host_declare = host_function<declare_function>("_ZN7dvscene7declareEPKcP7dxscenei");
    if (host_declare) host_declare(name, scene, flags);
}

void* dvscene::operator new(std::size_t size) {
    if (scene_fails) {
        scene_fails = false;
        throw std::bad_alloc();
    }
    using new_function = void* (*)(std::size_t);
    static const auto host_new = host_function<new_function>("_ZN7dvscenenwEm");
    if (!host_new) throw std::bad_alloc();
    return host_new(size);
}

// dvquery's constructor (the complete-object one, which `new dvquery(...)` calls), under
// its own symbol: the host's builds the query in place; this one only decides whether it
// may. A constructor that throws leaves the new-expression to free the memory.
void query_constructor(void* self, const char* spec) __asm__("_ZN7dvqueryC1EPKc");
void query_constructor(void* self, const char* spec) {
    if (queries_fail) throw std::bad_alloc();
    using constructor = void (*)(void*, const char*);
    static const auto host_constructor = host_function<constructor>("_ZN7dvqueryC1EPKc");
    if (!host_constructor) throw std::bad_alloc();
    host_constructor(self, spec);
}
