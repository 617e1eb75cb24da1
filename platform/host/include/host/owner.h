// A pointer member that owns what is assigned to it.
//
// Scene code writes `_query = new dvquery("kit=pl")` and never deletes the object; the
// member deletes it with the scene (or when something else is assigned). It reads like the
// plain pointer it stands for: it converts to one, tests as one and has `->`. Copying is
// not allowed, so two members can never own the same object.
#pragma once

#include <cstddef>
#include <utility>

#include "host/export.h"

namespace host {

template <class T>
class TAVO_HOST_API owner {
public:
    owner() = default;
    owner(std::nullptr_t) {}
    ~owner() { delete p_; }
    owner(const owner&) = delete;
    owner& operator=(const owner&) = delete;

    owner& operator=(T* p) {
        if (p != p_) delete std::exchange(p_, p);
        return *this;
    }
    owner& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    T* get() const { return p_; }
    T* release() { return std::exchange(p_, nullptr); }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    operator T*() const { return p_; }

private:
    T* p_ = nullptr;
};

}  // namespace host
