// What the player's --scene names: a registered scene, or a child reached through slots.
#include <gtest/gtest.h>

#include <string>

#include "../player/scene_path.h"
#include "probe_scene.h"

namespace {

using failure = tavo::scene_path_result::failure;

// A small tree under names only this test uses: "path/top" with children in slots 3 and 7,
// slot 3's child with one in slot 5; and "path/top/7", a name that looks like a path.
struct registered_tree {
    registered_tree() {
        top._scenes[3] = &three;
        top._scenes[7] = &seven;
        three._scenes[5] = &three_five;
        named_like_a_path._scenes[0] = &named_child;
        dvscene::declare("path/top", &top, 0);
        dvscene::declare("path/top/7", &named_like_a_path, 0);
    }
    ~registered_tree() {
        dvscene::declare("path/top", nullptr, 0);
        dvscene::declare("path/top/7", nullptr, 0);
    }
    probe_scene top{"top"}, three{"3"}, seven{"7"}, three_five{"3/5"}, named_like_a_path{"named"}, named_child{"named/0"};
};

TEST(ScenePath, ResolvesNamesAndSlotsOrSaysWhatIsWrong) {
    registered_tree tree;
    struct path_case {
        std::string path;
        const probe_scene* scene;  // null: refused
        failure why;
        std::string says;
    };
    const path_case cases[] = {
        {"path/top", &tree.top, failure::none, ""},
        {"path/top/3", &tree.three, failure::none, ""},
        {"path/top/3/5", &tree.three_five, failure::none, ""},
        // The longest registered name wins over a slot of a shorter one.
        {"path/top/7", &tree.named_like_a_path, failure::none, ""},
        {"path/top/7/0", &tree.named_child, failure::none, ""},
        {"path/top/1", nullptr, failure::bad_slot, "slot 1 of \"path/top\" is empty"},
        {"path/top/3/4", nullptr, failure::bad_slot, "slot 4 of \"path/top/3\" is empty"},
        {"path/top/12", nullptr, failure::bad_slot, "slot 12 of \"path/top\" is out of range"},
        {"path/top/-1", nullptr, failure::bad_slot, "slot -1 of \"path/top\" is out of range"},
        {"path/top/3/5/0", nullptr, failure::bad_slot, "slot 0 of \"path/top/3/5\" is empty"},
        {"path/top/x", nullptr, failure::bad_slot, "\"x\" after \"path/top\" is not a slot number"},
        {"path/top/3x", nullptr, failure::bad_slot, "\"3x\" after \"path/top\" is not a slot number"},
        {"path/top/", nullptr, failure::bad_slot, "\"\" after \"path/top\" is not a slot number"},
        {"path/none", nullptr, failure::unknown_name, "no scene is registered as \"path/none\""},
        {"path/none/3", nullptr, failure::unknown_name, "no scene is registered as \"path/none/3\""},
        {"path", nullptr, failure::unknown_name, "no scene is registered as \"path\""},
        {"/3", nullptr, failure::unknown_name, "no scene is registered as \"/3\""},
    };
    for (const auto& c : cases) {
        const tavo::scene_path_result r = tavo::resolve_scene_path(c.path);
        EXPECT_EQ(r.scene, c.scene) << c.path;
        EXPECT_EQ(r.why, c.why) << c.path;
        if (c.scene) {
            EXPECT_TRUE(r.error.empty()) << c.path << ": " << r.error;
        } else {
            EXPECT_NE(r.error.find(c.says), std::string::npos) << c.path << ": " << r.error;
            EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
        }
    }
}

}  // namespace
