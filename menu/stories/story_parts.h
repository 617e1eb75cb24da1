// Small helpers the picture stories and the poem build their child slots with. Every child
// is made with `new` and may be null when it could not be made; the helpers pass a null
// child through untouched, so a story with a missing part is still built.
#pragma once

#include "host/dxscene.h"

namespace tavo_menu {

template <class Scene>
Scene* scaled(Scene* scene, float x, float y, float z) {
    if (scene) scene->scale(x, y, z);
    return scene;
}

template <class Scene>
Scene* scaled(Scene* scene, float uniform) {
    return scaled(scene, uniform, uniform, uniform);
}

template <class Scene>
Scene* moved(Scene* scene, float x, float y, float z) {
    if (scene) scene->translation(x, y, z);
    return scene;
}

// Hides (1) or shows (0) child slot `slot` of `scene`.
inline void show_slot(dxscene& scene, int slot, bool shown) { scene._skip[slot] = shown ? 0 : 1; }

// Sets the stepping rate of child slot `slot`, when there is a child.
inline void rate_slot(dxscene& scene, int slot, double seconds) {
    if (dxscene* child = scene._scenes[slot]) child->rate(seconds);
}

}  // namespace tavo_menu
