/*
 * Holds the one process-wide runtime and builds its shared scenes lazily: the main scene with a
 * plain background, the auxiliary scene, and four text scenes of fixed sizes. Main and text scenes
 * yield to an override pointer when one is set.
 */
#include "runtime.h"

#include <cstdio>

#include "host/background.h"
#include "host/dxscene.h"

namespace host::detail {

runtime& rt() {
    // Never destroyed: see runtime.h.
    static auto& state = *::new runtime;
    return state;
}

dxscene* runtime::main_scene() {
    if (main_override) return main_override;
    if (!main_) {
        main_.reset(::new dxscene);
        std::snprintf(main_->_kind, sizeof main_->_kind, "main");
        main_background_.reset(::new background(nullptr));
        main_->_background = main_background_.get();
    }
    return main_.get();
}

dxscene* runtime::aux_scene() {
    // Building a dxscene may ask for the aux scene again; the flag hands that nested call null
    // instead of recursing without end.
    if (building_aux_) return nullptr;
    if (!aux_) {
        building_aux_ = true;
        aux_.reset(::new dxscene);
        building_aux_ = false;
        std::snprintf(aux_->_kind, sizeof aux_->_kind, "aux");
    }
    return aux_.get();
}

dxscene* runtime::text_scene(text_size size) {
    if (text_override[size]) return text_override[size];
    auto& scene = text_[size];
    if (!scene) {
        // Indexed by text_size: ultra is 40 points, large 24, small 16 and plain 12.
        static constexpr int points[] = {40, 24, 16, 12};
        scene.reset(::new dxscene);
        scene->_font_size = points[size];
        std::snprintf(scene->_kind, sizeof scene->_kind, "text");
    }
    return scene.get();
}

}  // namespace host::detail
