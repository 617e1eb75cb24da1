// The host's list of scenes made with `new` (see dvscene.h).
//
// A scene cannot tell from inside its constructor whether it lives on the heap, so the
// class's `operator new` notes the block it hands out, and the constructor of the dvscene
// part that lies inside that block claims it. Base parts are built before members, so a
// scene held as a member of a heap scene never claims its owner's block.
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "host/dvscene.h"
#include "registry_internal.h"

namespace {

struct allocation {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

thread_local allocation unclaimed;

std::vector<dvscene*>& listed() {
    // Never destroyed: the list must outlive every scene, including static ones destroyed
    // at exit, and keeps what is on it reachable until the end.
    static auto& scenes = *new std::vector<dvscene*>;
    return scenes;
}

}  // namespace

namespace {

void* noted(void* block, std::size_t size) {
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    unclaimed = {begin, begin + size};
    return block;
}

void forget(void* p) {
    // A constructor threw before the scene claimed its block.
    if (reinterpret_cast<std::uintptr_t>(p) == unclaimed.begin) unclaimed = {};
}

}  // namespace

void* dvscene::operator new(std::size_t size) { return noted(::operator new(size), size); }

void* dvscene::operator new(std::size_t size, std::align_val_t alignment) { return noted(::operator new(size, alignment), size); }

void dvscene::operator delete(void* p) noexcept {
    forget(p);
    ::operator delete(p);
}

void dvscene::operator delete(void* p, std::align_val_t alignment) noexcept {
    forget(p);
    ::operator delete(p, alignment);
}

dvscene::dvscene() {
    const auto self = reinterpret_cast<std::uintptr_t>(this);
    if (self >= unclaimed.begin && self < unclaimed.end) {
        unclaimed = {};
        listed_ = true;
        listed().push_back(this);
    }
}

dvscene::~dvscene() {
    if (!listed_) return;
    auto& scenes = listed();
    const auto it = std::find(scenes.rbegin(), scenes.rend(), this);
    if (it != scenes.rend()) scenes.erase(std::next(it).base());
}

int dvscene::release_all() {
    host::detail::forget_declared();  // no lookup may hand out a released scene
    auto& scenes = listed();
    int released = 0;
    while (!scenes.empty()) {
        dvscene* newest = scenes.back();
        delete newest;  // its destructor takes it off the list
        if (!scenes.empty() && scenes.back() == newest) scenes.pop_back();
        ++released;
    }
    return released;
}

std::size_t dvscene::listed_count() { return listed().size(); }
