/*
 * Resolves a --scene path to a scene. Candidate names are tried longest first: the whole path,
 * then each part before a '/'. The first one that dvscene::lookup finds is the name, and what
 * remains of the path is walked as slot numbers through each scene's _scenes. A failure comes back
 * as a scene_path_result holding a reason and a one-line message.
 */
#include "scene_path.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "host/dxscene.h"

namespace tavo {

namespace {

// The places where the path may be cut between a name and its slots: after each part, the
// whole path first.
std::vector<size_t> name_ends(std::string_view path) {
    // Example: "menu/tavo/3" (size 11, '/' at 4 and 9) gives {11, 9, 4}, so the names tried are
    // "menu/tavo/3", "menu/tavo", then "menu".
    std::vector<size_t> ends{path.size()};
    for (size_t i = path.size(); i-- > 0;)
        if (path[i] == '/') ends.push_back(i);
    return ends;
}

scene_path_result failed(scene_path_result::failure why, std::string error) {
    scene_path_result r;
    r.why = why;
    r.error = std::move(error);
    return r;
}

}  // namespace

scene_path_result resolve_scene_path(const std::string& path) {
    const std::string_view whole = path;
    for (const size_t end : name_ends(whole)) {
        const std::string name(whole.substr(0, end));
        // A path that starts with '/' yields an empty name at cut 0, which is skipped rather than
        // looked up.
        dxscene* scene = name.empty() ? nullptr : dvscene::lookup(name.c_str());
        if (!scene) continue;

        std::string reached = name;
        // When the whole path is the name, rest stays empty and the loop below does not run.
        std::string_view rest = end < whole.size() ? whole.substr(end + 1) : std::string_view();
        while (end < whole.size()) {
            const size_t cut = rest.find('/');
            const std::string_view part = rest.substr(0, cut);
            int slot = 0;
            const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), slot);
            // from_chars must consume the whole part, so "3x", "+3" and an empty part (from "a//3"
            // or a trailing '/') are rejected; "-1" parses and is caught by the range check.
            if (part.empty() || ec != std::errc() || ptr != part.data() + part.size())
                return failed(scene_path_result::failure::bad_slot,
                              "in --scene " + path + ", \"" + std::string(part) + "\" after \"" + reached +
                                  "\" is not a slot number (0 to " + std::to_string(dxscene::slots - 1) + ")");
            if (slot < 0 || slot >= dxscene::slots)
                return failed(scene_path_result::failure::bad_slot,
                              "in --scene " + path + ", slot " + std::string(part) + " of \"" + reached +
                                  "\" is out of range (a scene has slots 0 to " + std::to_string(dxscene::slots - 1) + ")");
            // An empty slot is an error; resolving never stops at the parent instead.
            dxscene* child = scene->_scenes[slot];
            if (!child)
                return failed(scene_path_result::failure::bad_slot,
                              "in --scene " + path + ", slot " + std::to_string(slot) + " of \"" + reached + "\" is empty");
            scene = child;
            reached += "/" + std::to_string(slot);
            // The last part has been used.
            if (cut == std::string_view::npos) break;
            rest = rest.substr(cut + 1);
        }
        scene_path_result found;
        found.scene = scene;
        return found;
    }
    // Reached only when no prefix is registered. Once a name matches, any slot failure is returned
    // at once and no shorter name is tried.
    return failed(scene_path_result::failure::unknown_name, "no scene is registered as \"" + path + "\"" +
                                                                (path.find('/') != std::string::npos ? " nor as any part of it before a '/'" : ""));
}

}  // namespace tavo
