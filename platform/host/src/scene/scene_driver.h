// How the host draws one scene of a shown tree (see dxscene.h for the order of the hooks).
#pragma once

#include "gfx/device.h"

class dxscene;

namespace host::detail {

struct scene_driver {
    // Places `scene` inside `parent_world` and runs its frame: init when new on the device,
    // restore, compose, its background, render. Does nothing for a null, excluded or failed
    // scene, or one already being drawn (a tree that holds itself).
    static gfx::HRESULT draw(dxscene* scene, gfx::Device* device, gfx::BaseTexture* texture, const gfx::Matrix& parent_world);
    // Runs `init` on every scene reachable from `root` (children, backgrounds, listed
    // scenes) that was not made ready on this device yet.
    static void prepare(dxscene* root, gfx::Device* device);
    // Makes `scene` ready on the device; false when its init failed.
    static bool ready(dxscene* scene, gfx::Device* device);
    // Whether `init` ran on this device since it was attached (not on an earlier device
    // that happened to have the same address).
    static bool initialized(const dxscene* scene, gfx::Device* device);
    // Says once per scene and hook that a hook failed.
    static void report(const dxscene* scene, const char* hook, gfx::HRESULT hr);
};

}  // namespace host::detail
