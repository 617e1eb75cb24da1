// The entry: what it registers, in which order, what it says, and what a failed
// allocation leaves.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "host/dxscene.h"
#include "host_interposers.h"
#include "load_menu.h"
#include "menu_test_support.h"

namespace {

using menu_test::class_name;
using menu_test::declarations;

struct prototype {
    const char* name;
    const char* class_name;  // "" where the class is not built yet
};

// In the order the entry declares them.
constexpr std::array<prototype, 7> prototypes{{
    {"tavo/flag", "object_flag"},
    {"object/dolphin", "dolphin"},
    {"background", "background"},
    {"menu/media", "menu_media"},
    {"menu/present", "menu_present"},
    {"menu/dots", "menu_dots"},
    {"menu/tavo", "menu_tavo"},
}};

// Runs the entry and returns the lines it wrote on standard output itself, in order. The
// marker object, made on the way, says its own set-up lines there too; they are left out.
std::string run_load_menu() {
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_menu(), 1);
    std::istringstream said(testing::internal::GetCapturedStdout());
    std::string own;
    for (std::string line; std::getline(said, line);)
        if (line.starts_with("Loading")) own += line + "\n";
    return own;
}

class LoadMenu : public testing::Test {
protected:
    void SetUp() override {
        root.write_script(menu_test::plain_script);
        declarations().clear();
    }
    menu_test::scratch_root root;
};

TEST_F(LoadMenu, DeclaresTheSevenPrototypesInOrderAndSaysSo) {
    EXPECT_EQ(run_load_menu(), "Loading (tavo) menu \n");

    ASSERT_EQ(declarations().size(), prototypes.size());
    for (std::size_t i = 0; i < prototypes.size(); ++i) {
        SCOPED_TRACE(prototypes[i].name);
        const auto& declared = declarations()[i];
        EXPECT_EQ(declared.name, prototypes[i].name);
        EXPECT_EQ(declared.flags, 0);
        EXPECT_EQ(class_name(declared.scene), prototypes[i].class_name);
        EXPECT_EQ(dvscene::lookup(prototypes[i].name), declared.scene) << "the registry hands out the very scene";
        if (declared.scene) {
            EXPECT_TRUE(declared.scene->on_host_list()) << "made with new and handed to the host";
        }
    }
}

TEST_F(LoadMenu, DotsHoldsTheFlagRegisteredBeforeIt) {
    run_load_menu();
    dxscene* const flag = dvscene::lookup("tavo/flag");
    ASSERT_NE(flag, nullptr);
    dxscene* const dots = dvscene::lookup("menu/dots");
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->_scenes[4], flag);
}

TEST_F(LoadMenu, ASecondCallBuildsAndDeclaresASecondSet) {
    const std::string said = run_load_menu() + run_load_menu();
    EXPECT_EQ(said, "Loading (tavo) menu \nLoading (tavo) menu \n");

    ASSERT_EQ(declarations().size(), 2 * prototypes.size());
    for (std::size_t i = 0; i < prototypes.size(); ++i) {
        SCOPED_TRACE(prototypes[i].name);
        const auto& first = declarations()[i];
        const auto& second = declarations()[prototypes.size() + i];
        EXPECT_EQ(second.name, prototypes[i].name);
        EXPECT_EQ(dvscene::lookup(prototypes[i].name), second.scene) << "the later declaration wins";
        if (first.scene) {
            EXPECT_NE(second.scene, first.scene) << "a new object";
            EXPECT_TRUE(first.scene->on_host_list()) << "the first set stays alive";
        }
    }
    // Each set's dots holds its own flag.
    EXPECT_EQ(declarations()[5].scene->_scenes[4], declarations()[0].scene);
    EXPECT_EQ(declarations()[12].scene->_scenes[4], declarations()[7].scene);
}

TEST_F(LoadMenu, AnObjectThatCannotBeMadeIsDeclaredNullAndTheRestStillAre) {
    menu_test::fail_next_scene();  // the first object made: the flag
    EXPECT_EQ(run_load_menu(), "Loading (tavo) menu \n");

    ASSERT_EQ(declarations().size(), prototypes.size());
    EXPECT_EQ(declarations()[0].name, "tavo/flag");
    EXPECT_EQ(declarations()[0].scene, nullptr);
    EXPECT_EQ(dvscene::lookup("tavo/flag"), nullptr);
    for (std::size_t i = 2; i < prototypes.size(); ++i) {
        SCOPED_TRACE(prototypes[i].name);
        EXPECT_EQ(declarations()[i].name, prototypes[i].name);
        EXPECT_EQ(class_name(declarations()[i].scene), prototypes[i].class_name);
    }
    dxscene* const dots = dvscene::lookup("menu/dots");
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->_scenes[4], nullptr) << "nothing is registered as the flag";
    // Only the entry's own flag failed: the effects menu made its own.
    EXPECT_EQ(class_name(menu_test::reach("menu/tavo", {3, 5, 6})), "object_flag");
}

}  // namespace
