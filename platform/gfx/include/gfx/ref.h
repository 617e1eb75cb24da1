// Reference-counted device objects and the smart pointer that owns one reference.
//
// Device objects are shared the way the callers expect: getting a render target or a
// texture level hands out a new reference, and `Release` returns the count that is left
// (callers check it). `Ref<T>` holds one reference and gives it back when it goes.
#pragma once

#include <atomic>
#include <utility>

#include "gfx/types.h"

namespace gfx {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    UINT AddRef() { return ++refs_; }
    // Returns the references left; the object is gone when that is 0.
    UINT Release() {
        UINT left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    UINT RefCount() const { return refs_; }

protected:
    virtual ~RefCounted() = default;

private:
    std::atomic<UINT> refs_{1};
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Takes over a reference the caller already holds (as from `new`).
    static Ref Adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }
    // Adds a reference of its own.
    static Ref Share(T* p) {
        if (p) p->AddRef();
        return Adopt(p);
    }
    Ref(const Ref& o) : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Ref(Ref<U> o) : p_(o.Detach()) {}
    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Ref() { Reset(); }

    // Gives back our reference; returns the count left, 0 when nothing was held.
    UINT Reset() { return p_ ? std::exchange(p_, nullptr)->Release() : 0; }
    T* Detach() { return std::exchange(p_, nullptr); }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

private:
    T* p_ = nullptr;
};

}  // namespace gfx
