/*
 * Saves and restores a device's listed render states, its texture-stage states of the first
 * `stages` stages, and its transforms. read performs one Get per entry; apply compares each saved
 * value with the device's current one and sets only those that differ or cannot be read, then
 * unbinds both programs. state_guard pairs the two around a scope.
 */
#include "device_state.h"

namespace host {

device_state device_state::read(gfx::Device& device) {
    device_state s;
    // The results of these Get calls are not checked.
    for (size_t i = 0; i < std::size(render_states); ++i) device.GetRenderState(render_states[i], &s.render[i]);
    for (gfx::DWORD n = 0; n < stages; ++n)
        for (size_t i = 0; i < std::size(stage_states); ++i) device.GetTextureStageState(n, stage_states[i], &s.stage[n][i]);
    for (size_t i = 0; i < std::size(transforms); ++i) device.GetTransform(transforms[i], &s.transform[i]);
    return s;
}

void device_state::apply(gfx::Device& device) const {
    for (size_t i = 0; i < std::size(render_states); ++i) {
        gfx::DWORD now = 0;
        // A failed read counts as a difference, so the saved value is set anyway.
        if (gfx::Failed(device.GetRenderState(render_states[i], &now)) || now != render[i])
            device.SetRenderState(render_states[i], render[i]);
    }
    for (gfx::DWORD n = 0; n < stages; ++n) {
        for (size_t i = 0; i < std::size(stage_states); ++i) {
            gfx::DWORD now = 0;
            if (gfx::Failed(device.GetTextureStageState(n, stage_states[i], &now)) || now != stage[n][i])
                device.SetTextureStageState(n, stage_states[i], stage[n][i]);
        }
    }
    for (size_t i = 0; i < std::size(transforms); ++i) {
        gfx::Matrix now;
        if (gfx::Failed(device.GetTransform(transforms[i], &now)) || now != transform[i]) device.SetTransform(transforms[i], &transform[i]);
    }
    // Programs cannot be read back, so restoring always leaves none bound.
    device.SetVertexProgram(nullptr);
    device.SetFragmentProgram(nullptr);
}

}  // namespace host
