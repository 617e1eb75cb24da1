// The plug-in makes every scene (and its query) with `new`. One that cannot be made is
// null, which the registry or the parent keeps like any missing scene, and the rest of the
// tree is still built. It sits with the objects, which make their children this way too, so
// that the menus above them and the objects share it without the objects seeing the menus.
#pragma once

#include <new>
#include <utility>

namespace tavo_menu {

template <class T, class... Args>
T* new_or_null(Args&&... args) noexcept {
    try {
        return new T(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace tavo_menu
