// Choosing the water effect's technique for the device.
#pragma once

#include "gfx/effect.h"
#include "gfx/types.h"

namespace tavo_water {

// Starting at `*index` (one at or past the last becomes 0), makes each technique current
// in turn and keeps the first that the device validates; the last technique of the effect
// is kept without asking, so the choice always ends on one. *index is then the technique
// kept. An effect without techniques has nothing to choose: ERR_NOTAVAILABLE, *index
// unchanged. Otherwise the code of a refused SetTechnique, or S_OK.
//
// `Effect` is gfx::Effect or anything with its GetDesc, SetTechnique and
// ValidateTechnique.
template <class Effect>
gfx::HRESULT select_technique(Effect& effect, int* index) {
    gfx::EffectDesc desc;
    if (const gfx::HRESULT hr = effect.GetDesc(&desc); gfx::Failed(hr)) return hr;
    if (desc.Techniques == 0) return gfx::ERR_NOTAVAILABLE;
    gfx::UINT candidate = *index < 0 || static_cast<gfx::UINT>(*index) >= desc.Techniques ? 0 : static_cast<gfx::UINT>(*index);
    // Each technique is tried at most once: the walk stops at the last one at the latest.
    for (;;) {
        if (const gfx::HRESULT hr = effect.SetTechnique(candidate); gfx::Failed(hr)) return hr;
        if (candidate + 1 == desc.Techniques || gfx::Succeeded(effect.ValidateTechnique(candidate))) break;
        ++candidate;
    }
    *index = static_cast<int>(candidate);
    return gfx::S_OK;
}

}  // namespace tavo_water
