// The registry hands out the very object declared, and the host's list of scenes made with
// `new` holds exactly those.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "host/dxscene.h"
#include "probe_scene.h"

namespace {

// The registry keeps the pointer itself: a member set through what lookup returns is seen on the
// declared object.
TEST(Registry, LookupReturnsTheVeryObjectDeclared) {
    auto* scene = new probe_scene("menu");
    dvscene::declare("test/identity", scene, 0);
    dxscene* found = dvscene::lookup("test/identity");
    ASSERT_EQ(found, scene);
    found->_mode = 7;  // plug-ins set members of what they look up
    EXPECT_EQ(scene->_mode, 7);
    // The name is declared null before the delete, so the registry no longer points at the freed
    // scene.
    dvscene::declare("test/identity", nullptr, 0);
    delete scene;
}

TEST(Registry, UnknownAndNullNamesGiveNull) {
    EXPECT_EQ(dvscene::lookup("test/never-declared"), nullptr);
    EXPECT_EQ(dvscene::lookup(nullptr), nullptr);
    dvscene::declare(nullptr, nullptr, 0);  // ignored, no crash
}

TEST(Registry, ALaterDeclarationReplacesTheNameAndNullCanBeDeclared) {
    probe_scene first, second;
    dvscene::declare("test/replaced", &first, 0);
    dvscene::declare("test/replaced", &second, 0);
    EXPECT_EQ(dvscene::lookup("test/replaced"), &second);
    dvscene::declare("test/replaced", nullptr, 0);
    EXPECT_EQ(dvscene::lookup("test/replaced"), nullptr);
}

// listed_count rises by two, for heap and child; member lives inside heap's allocation but was not
// made by its own new, so it is not listed.
TEST(SceneList, OnlyScenesMadeWithNewAreListed) {
    const size_t before = dvscene::listed_count();
    probe_scene on_stack;
    EXPECT_FALSE(on_stack.on_host_list());
    struct holder : dxscene {
        probe_scene member;
    };
    auto* heap = new holder;
    EXPECT_TRUE(heap->on_host_list());
    EXPECT_FALSE(heap->member.on_host_list());  // inside its owner's block, but not made with new
    auto* child = new probe_scene;
    EXPECT_TRUE(child->on_host_list());
    EXPECT_EQ(dvscene::listed_count(), before + 2);
    delete child;
    EXPECT_EQ(dvscene::listed_count(), before + 1);
    delete heap;
    EXPECT_EQ(dvscene::listed_count(), before);
}

// new must honour alignas(64) while still listing the scene.
TEST(SceneList, OverAlignedScenesAreAlignedAndListed) {
    struct alignas(64) wide : dxscene {
        float matrix[16] = {};
    };
    auto* scene = new wide;
    EXPECT_TRUE(scene->on_host_list());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(scene) % 64, 0u);
    delete scene;
}

TEST(SceneList, ReleaseAllDeletesNewestFirstAndEmptiesTheRegistry) {
    // Empties the list first, so the count and order below concern only this test's two scenes.
    dvscene::release_all();
    std::vector<std::string> log;
    struct noisy : dxscene {
        noisy(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
        ~noisy() override { log->push_back(name); }
        std::vector<std::string>* log;
        std::string name;
    };
    auto* parent = new noisy(&log, "parent");
    // The child is made with new as well, so it is on the list as well as in the parent's _scenes.
    parent->_scenes[0] = new noisy(&log, "child");
    dvscene::declare("test/released", parent, 0);
    // Two scenes are deleted, the newer child first, and the registry's name for the parent is
    // cleared.
    EXPECT_EQ(dvscene::release_all(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"child", "parent"}));
    EXPECT_EQ(dvscene::lookup("test/released"), nullptr);
    EXPECT_EQ(dvscene::listed_count(), 0u);
}

}  // namespace
