/*
 * Drives scenes through their device hooks. prepare walks a scene graph once per node and calls
 * ready, which runs init. draw runs one scene's frame under a state_guard: it places the scene in
 * the parent's world, schedules it when it reappears after a gap, then runs restore, compose, its
 * background and render. Readiness depends on both the device pointer and the runtime's
 * device_era, so a new device at an old address still gets init. Each failing hook is logged once
 * per scene.
 */
#include "scene_driver.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "state_guard.h"
#include "host/dxscene.h"
#include "runtime.h"
#include "logging/log.h"

namespace host::detail {

void scene_driver::report(const dxscene* scene, const char* hook, gfx::HRESULT hr) {
    // The set of reported pairs is never destroyed, so scenes torn down at exit can still report.
    static auto& said = *::new std::set<std::pair<const dxscene*, std::string>>;
    if (!said.emplace(scene, hook).second) return;
    logging::Error(scene->_kind, logging::Format("%s of a \"%s\" scene failed (0x%08X)%s", hook, scene->_kind, static_cast<unsigned>(hr),
                                                 std::string_view(hook) == "init" ? "; it is not drawn" : ""));
}

bool scene_driver::initialized(const dxscene* scene, gfx::Device* device) {
    return scene->initialized_on_ == device && scene->initialized_era_ == rt().device_era;
}

bool scene_driver::ready(dxscene* scene, gfx::Device* device) {
    // A scene already tried on this device and era returns its stored result, so a failing init is
    // attempted only once per device.
    if (initialized(scene, device)) return !scene->init_failed_;
    // These are marked before init runs. A nested ready call for this scene from inside init then
    // returns at once and does not run init a second time.
    scene->initialized_on_ = device;
    scene->initialized_era_ = rt().device_era;
    scene->init_failed_ = false;
    if (const gfx::HRESULT hr = scene->init(device); gfx::Failed(hr)) {
        scene->init_failed_ = true;
        report(scene, "init", hr);
    }
    return !scene->init_failed_;
}

void scene_driver::prepare(dxscene* root, gfx::Device* device) {
    if (!device) return;
    // The seen set keeps shared children and cycles from being visited twice. Nulls pushed for a
    // missing background, text or slides are skipped.
    std::set<dxscene*> seen;
    std::vector<dxscene*> todo{root};
    while (!todo.empty()) {
        dxscene* scene = todo.back();
        todo.pop_back();
        if (!scene || !seen.insert(scene).second) continue;
        ready(scene, device);
        for (dxscene* child : scene->_scenes) todo.push_back(child);
        todo.push_back(scene->_background);
        todo.push_back(scene->_text);
        todo.push_back(scene->_slides);
        scene->for_each_listed([&](const std::string&, dxscene* listed) { todo.push_back(listed); });
    }
}

gfx::HRESULT scene_driver::draw(dxscene* scene, gfx::Device* device, gfx::BaseTexture* texture, const gfx::Matrix& parent_world) {
    // drawing_ stops a scene that is reached again through its own children or background.
    if (!scene || !device || scene->excluded_ || scene->drawing_) return gfx::S_OK;
    if (!ready(scene, device)) return gfx::S_OK;
    runtime& r = rt();

    // Whatever the scene and its children set is put back for the scenes drawn after it.
    state_guard guard(device);
    const gfx::Matrix world = gfx::MatrixMultiply(scene->local_transform(), parent_world);
    scene->placed_world_ = world;
    scene->world_ = world;
    scene->view_ = guard.saved().view;
    scene->projection_ = guard.saved().projection;

    // A scene that was not drawn in the frame before (nor yet in this one) starts to be
    // shown now. Frames count from 1, so 0 means never drawn.
    const bool drawn_before = scene->drawn_frame_ != 0 && scene->drawn_frame_ + 1 == r.frame;
    if (!drawn_before && scene->drawn_frame_ != r.frame) {
        simulation* sim = scene->_simulation ? scene->_simulation : &r.sim;
        if (!sim->pending(scene)) sim->schedule(scene, 0.0);
    }
    scene->drawn_frame_ = r.frame;

    device->SetTransform(gfx::TS_WORLD, &world);
    scene->drawing_ = true;
    if (const gfx::HRESULT hr = scene->restore(device); gfx::Failed(hr)) report(scene, "restore", hr);
    // Host time in whole milliseconds, truncated: 1.2345 s gives 1234.
    const auto ms = static_cast<gfx::DWORD>(r.time * 1000.0);
    if (const gfx::HRESULT hr = scene->compose(device, ms); gfx::Failed(hr)) report(scene, "compose", hr);
    // The background is placed in the parent's world, not the scene's.
    if (scene->_background && scene->_background != scene) draw(scene->_background, device, texture, parent_world);
    // restore or compose may have changed the world transform, and the background's guard brings
    // back only the state from after them. Setting it here makes render draw in the scene's own
    // place.
    device->SetTransform(gfx::TS_WORLD, &world);
    const gfx::HRESULT hr = scene->render(device, texture);
    if (gfx::Failed(hr)) report(scene, "render", hr);
    // _last_mode keeps the mode this frame was rendered with.
    scene->_last_mode = scene->_mode;
    scene->drawing_ = false;
    return hr;
}

}  // namespace host::detail
