// What `--scene` names: a registered scene, or a child of one reached through its slots,
// "NAME/K/L...": slot K of the scene registered as NAME, then slot L of that child, and so
// on ("menu/tavo/3/5/5": the fifth entry of the fifth entry of the third). A registered
// name may itself hold '/', so the longest leading part that is registered is the name,
// and what follows it must be slot numbers.
#pragma once

#include <string>

class dxscene;

namespace tavo {

struct scene_path_result {
    enum class failure { none, unknown_name, bad_slot };
    dxscene* scene = nullptr;
    failure why = failure::none;
    std::string error;  // one line saying what is wrong, when `scene` is null
};

scene_path_result resolve_scene_path(const std::string& path);

}  // namespace tavo
